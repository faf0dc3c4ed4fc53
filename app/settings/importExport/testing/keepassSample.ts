/** A small KeePass 2.x XML export: two groups, a recycle bin, history, custom strings and a one-time code. */
export const keepassSample = `<?xml version="1.0" encoding="utf-8" standalone="yes"?>
<KeePassFile>
  <Meta><Generator>KeePass</Generator><RecycleBinEnabled>True</RecycleBinEnabled><RecycleBinUUID>YmluYmluYmluYmluYmluYg==</RecycleBinUUID></Meta>
  <Root>
    <Group>
      <UUID>cm9vdHJvb3Ryb290cm9vdA==</UUID><Name>Database</Name>
      <Entry>
        <UUID>ZW50cnkxZW50cnkxZW50cg==</UUID>
        <Times><CreationTime>2021-03-04T05:06:07Z</CreationTime><LastModificationTime>2024-01-02T03:04:05Z</LastModificationTime></Times>
        <String><Key>Title</Key><Value>Mail</Value></String>
        <String><Key>UserName</Key><Value>ada@example.org</Value></String>
        <String><Key>Password</Key><Value ProtectVal="True">now-pw</Value></String>
        <String><Key>URL</Key><Value>mail.example.org</Value></String>
        <String><Key>KP2A_URL_1</Key><Value>https://webmail.example.org</Value></String>
        <String><Key>Notes</Key><Value>Main account</Value></String>
        <String><Key>Recovery PIN</Key><Value>4711</Value></String>
        <String><Key>otp</Key><Value>otpauth://totp/Mail?secret=JBSWY3DPEHPK3PXP&amp;digits=8&amp;period=60</Value></String>
        <Tags>private;mail</Tags>
        <History>
          <Entry><Times><LastModificationTime>2022-01-01T00:00:00Z</LastModificationTime></Times><String><Key>Password</Key><Value>oldest-pw</Value></String></Entry>
          <Entry><Times><LastModificationTime>2023-01-01T00:00:00Z</LastModificationTime></Times><String><Key>Password</Key><Value>older-pw</Value></String></Entry>
          <Entry><Times><LastModificationTime>2023-06-01T00:00:00Z</LastModificationTime></Times><String><Key>Password</Key><Value>now-pw</Value></String></Entry>
        </History>
      </Entry>
      <Group>
        <UUID>aW50ZXJuZXRpbnRlcm5ldA==</UUID><Name>Internet</Name>
        <Group>
          <UUID>c2hvcHNob3BzaG9wc2hvcA==</UUID><Name>Shops</Name>
          <Entry>
            <String><Key>Title</Key><Value>Shop</Value></String>
            <String><Key>UserName</Key><Value>bob</Value></String>
            <String><Key>Password</Key><Value>shop-pw</Value></String>
            <String><Key>TimeOtp-Secret-Base32</Key><Value>GEZDGNBVGY3TQOJQGEZDGNBVGY</Value></String>
            <String><Key>TimeOtp-Algorithm</Key><Value>HMAC-SHA256</Value></String>
          </Entry>
        </Group>
        <Entry><String><Key>Title</Key><Value></Value></String><String><Key>Password</Key><Value>no-title</Value></String></Entry>
      </Group>
      <Group>
        <UUID>YmluYmluYmluYmluYmluYg==</UUID><Name>Recycle Bin</Name>
        <Entry><String><Key>Title</Key><Value>Deleted</Value></String></Entry>
      </Group>
    </Group>
  </Root>
</KeePassFile>
`
