// Writes shell/tests/fixtures/url_reference.json: what a reference implementation of the WHATWG
// URL standard (Node's URL) makes of each input below, so that the shell's own parser can be
// checked against it case by case.
//
// Regenerate after changing the inputs (run from the repository root):
//   node tools/url-reference/generate.mjs
// Each case is {"input": ..., "href": ...}; href is null when parsing fails. Node's version is
// recorded in the file, because the reference follows the standard as of that version.

import { writeFileSync } from 'node:fs'
import { dirname, join } from 'node:path'
import { fileURLToPath } from 'node:url'

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..')
const target = join(root, 'shell', 'tests', 'fixtures', 'url_reference.json')

const serverAddresses = [
  'https://vault.example.test', 'https://vault.example.test:8443', 'https://vault.example.test:443/',
  'HTTPS://Vault.Example.TEST', 'https://localhost:3000', 'http://localhost:3000/', 'http://127.0.0.2',
  'http://[::1]:8080', 'http://vault.example.test', 'http://localhost.example.test', 'ws://localhost',
  'ftp://vault.example.test', 'https://user@vault.example.test', 'https://user:@vault.example.test',
  'https://:pw@vault.example.test', 'https://:@vault.example.test', 'https://vault.example.test/api',
  'https://vault.example.test/?', 'https://vault.example.test/#top', '', '   ', 'https://', '://',
  'https://exa mple.test', 'vault.example.test', 'localhost:3000', 'https://localhost:3000',
]

const schemes = [
  'HTTP://example.test', 'hTtPs://example.test', 'wss://example.test:443/x', 'ws://example.test:80',
  'ws://example.test:443', 'wss://example.test:80', 'ftp://example.test:21/', 'ftp://example.test:22/',
  'file:///etc/hosts', 'file://localhost/etc', 'file://LOCALHOST/etc', 'file://server/share/x',
  'file:C:/x', 'file:///C|/x/../../y', 'file://host/C|/x', 'file:/x', 'file:x', 'file:', 'file://',
  'file:///', 'file:?q', 'file:#f', 'file:\\\\server\\share', 'file:///C:/../..', 'file:/C|', 'file:///a/C:/b',
  'mailto:user@example.test', 'data:text/plain,hello world', 'javascript:alert(1)', 'urn:isbn:123',
  'foo:', 'foo:/', 'foo://', 'foo:///', 'foo://host', 'foo://host:1/p', 'foo://HOST/Path', 'foo://h%41st/',
  'foo://[::1]/', 'foo://[::1', 'foo://a b/', 'foo://a<b/', 'foo://ü/', 'foo://host:99999',
  'foo:/a/../b', 'foo://h/a/./b/../c', 'foo:a/../b', 'foo:opaque path', 'foo:a b?c d#e f',
  'foo:\u0001x', 'foo:x\u007f', 'foo://h/\\a\\b', 'foo://h?a b\'c', 'foo:/.//x', 'foo:/..//x',
  'a+b-c.d://x', '1abc://x', '+a://x', 'a_b://x', 'abc', 'abc:', ':abc', 'C:\\path', 'c:/path',
  'ex-ample://x', 'web+app://x/y', 'HTTPS:example.test', 'https:example.test', 'https:/example.test',
  'https:\\\\example.test', 'https:///example.test', 'https:////example.test/x', 'http:/\\/\\example.test',
  'blob:https://example.test/uuid', 'about:blank', 'about:blank#x', 'sc:\\../', 'sc::a@example.net',
]

const credentials = [
  'https://user:pass@example.test/', 'https://us er:pa ss@example.test/', 'https://@example.test/',
  'https://user@@example.test/', 'https://a@b@example.test/', 'https://a:b:c@example.test/',
  'https://%75ser@example.test/', 'https://üser:päss@example.test/', 'https://u;s=e@example.test/',
  'https://user:p@ss@example.test/', 'https://user:@example.test/', 'https://:@example.test/',
  'https://:pass@example.test/', 'https://user%40x@example.test/', 'https://u"s<e>r@example.test/',
  'https://us[e]r|^@example.test/', 'https://a/b@example.test/', 'https://user:pa/ss@example.test',
  'https://user@', 'https://user:pass@', 'https://@/', 'foo://user@', 'foo://user:pw@host/',
  'https://user\\@example.test/', 'foo://u\\@host/', 'https://us\ter@example.test',
]

const hosts = [
  // lower case and IDNA
  'https://EXAMPLE.TEST/', 'https://bücher.example/', 'https://BÜCHER.example/', 'https://xn--bcher-kva.example/',
  'https://XN--BCHER-KVA.example/', 'https://faß.example/', 'https://straße.de/', 'https://ΣΟΦΟΣ.gr/',
  'https://日本語.jp/', 'https://例え.テスト/', 'https://مثال.إختبار/', 'https://пример.испытание/',
  'https://example．test/', 'https://example。test/', 'https://example｡test/', 'https://ＥＸＡＭＰＬＥ.test/',
  'https://a\u00adb.test/', 'https://a\u200bb.test/', 'https://a\u200cb.test/', 'https://a\u200db.test/',
  'https://\u0915\u094d\u200d\u0937.test/', 'https://ü\u0308.test/', 'https://u\u0308.test/',
  'https://☕.test/', 'https://😀.test', 'https://😀.test:8443/', 'https://xn--53h.test/', 'https://xn--abc.test/', 'https://xn--.test/', 'https://xn--a.test/',
  'https://xn--zca.test/', 'https://xn--ab-.test/', 'https://xn--ls8h.test/', 'https://xn--bcher-kva/',
  'https://a--b.test/', 'https://-a.test/', 'https://a-.test/', 'https://ab--cd.test/', 'https://-ü.test/',
  'https://ü-.test/', 'https://üb--c.test/', 'https://ü_x.test/', 'https://a_b.test/', 'https://*.test/',
  'https://a*b.test/', 'https://a!b.test/', 'https://a$b.test/', 'https://a&b.test/', 'https://a(b).test/',
  'https://a+b.test/', 'https://a,b.test/', 'https://a;b.test/', 'https://a=b.test/', 'https://a~b.test/',
  'https://a\'b.test/', 'https://a"b.test/', 'https://a`b.test/', 'https://a{b}.test/', 'https://ا.1a/',
  'https://\u0661\u06f1.test/', 'https://\u00e0\u05d0.test/', 'https://\u2488x.test/', 'https://\ufffd.test/',
  'https://\u0000.test/', 'https://a\u0001b/', 'https://a\u007fb/', 'https://\u00a0.test/',
  'https://a..b/', 'https://example.test./', 'https://example.test../', 'https://./', 'https://../', 'https://.a/',
  'https://' + 'a'.repeat(64) + '.test/', 'https://' + 'ü'.repeat(70) + '.test/',
  'https://' + ('abcdefghij.'.repeat(30)) + 'test/',
  // forbidden code points
  'https://a<b/', 'https://a>b/', 'https://a^b/', 'https://a|b/', 'https://a[b/', 'https://a]b/',
  'https://a\\b/', 'https://a b/', 'https://a#b/', 'https://a?b/', 'https://a%b/', 'https://a%/',
  'https://a%2/', 'https://a%zz/', 'https://a:b:c/', 'https://[/', 'https://]/', 'https://a@b@c/',
  // percent-encoded hosts
  'https://%65xample.test/', 'https://EX%41MPLE.test/', 'https://%30/', 'https://%31%32%37.0.0.1/',
  'https://b%C3%BCcher.test/', 'https://b%c3%bccher.test/', 'https://%FF.test/', 'https://%C3.test/',
  'https://a%2Eb/', 'https://a%2eb.test/', 'https://a%25b/', 'https://a%20b/', 'https://a%3Cb/',
  'https://a%00b/', 'https://a%2Fb/', 'https://a%40b/', 'https://%E2%98%95.test/', 'https://%ef%bc%a1.test/',
  'https://a%C2%ADb.test/', 'https://%5B::1%5D/', 'https://ü%00x.test/', 'https://ü\u0000x.test/',
  'https://\u00adlocalhost\u0000x/', 'https://ü%00/',
]

const ipv4 = [
  '127.0.0.1', '127.1', '127.0.1', '0x7f.1', '0x7F.0.0.1', '0177.0.0.1', '017700000001', '2130706433',
  '0x7f000001', '0X7F000001', '0x', '0x.0x.0', '0', '00', '000', '0.0.0.0', '255.255.255.255',
  '256.0.0.0', '255.255.255.256', '1.2.3.256', '1.2.65536', '1.65536', '1.16777216', '1.2.3.4.',
  '1.2.3.4..', '1.2.3.4.5', '1..2.3', '.1.2.3', '4294967295', '4294967296', '0xffffffff', '0x100000000',
  '037777777777', '040000000000', '99999999999999999999', '08', '09.1.1.1', '0x1g', '1.2.3.0x', '1.2.3.09',
  '1.2.3.08', '1.2.3.x', 'x.1.2.3', 'a.1', '1.a', '1.2.3.4a', '1.0x1x', '0x7f.0x0.0x0.0x1', '127.0.0.1.',
  '0.0.0.1', '1.2.3.0xff', '1.2.0xffff', '1.0xffffff', '1.2.3.00', '00x1', '0xx1', 'foo.0x', 'foo.09',
  'foo.1', 'foo.123', '123.foo', '1e3', '1.2.3.4%2E', '%31.%32.%33.%34', '１２７.０.０.１', '127。0。0。1',
  '0x7f.0.0.1.', '192.168.0.1', '10.0.0.1', '169.254.169.254', '0251.0376.0251.0376', '3232235521',
]

const ipv6 = [
  '[::1]', '[0:0:0:0:0:0:0:1]', '[0000:0000:0000:0000:0000:0000:0000:0001]', '[::]', '[::0]', '[1::]',
  '[1:0:0:2::3:0]', '[1:0:0:2:0:0:3:0]', '[1::2:0:0:3:0]', '[2001:DB8::1]', '[2001:db8:0:0:1:0:0:1]',
  '[2001:db8::1:0:0:1]', '[fe80::1%25eth0]', '[::ffff:127.0.0.1]', '[::ffff:7f00:1]', '[::127.0.0.1]',
  '[::1.2.3.4]', '[1:2:3:4:5:6:1.2.3.4]', '[1:2:3:4:5:6:7:1.2.3.4]', '[::1.2.3]', '[::1.2.3.4.5]',
  '[::1.2.3.256]', '[::01.2.3.4]', '[::1.2.3.04]', '[::0.0.0.0]', '[::.1.2.3]', '[::1.]', '[1:2:3:4:5:6:7:8]',
  '[1:2:3:4:5:6:7:8:9]', '[1:2:3:4:5:6:7]', '[1::2::3]', '[:1]', '[1:]', '[::1:]', '[1:::2]',
  '[12345::1]', '[g::1]', '[::1', '::1]', '[]', '[ ::1]', '[::1 ]', '[::%31]', '[0:0:0:0:0:0:0:0]',
  '[1:0:0:0:0:0:0:0]', '[0:0:1:0:0:0:0:0]', '[1:0:1:0:1:0:1:0]', '[0:0:1:0:0:1:0:0]', '[::ABCD:ef01]',
  '[0001:02:003:4::]', '[::ffff:1.2.3.4]', '[64:ff9b::192.0.2.33]', '[1:2::7:8]', '[::1]:0', '[::1]:65535',
  '[::1]:65536', '[::1]x', '[::1]:', '[::1]:80',
]

const ports = [
  'https://example.test:0/', 'https://example.test:443', 'https://example.test:0443', 'https://example.test:00000443/',
  'http://example.test:80/', 'http://example.test:8080/', 'https://example.test:65535/', 'https://example.test:65536/',
  'https://example.test:99999999999999999999/', 'https://example.test:/', 'https://example.test:', 'https://example.test::1/',
  'https://example.test:1a/', 'https://example.test:-1/', 'https://example.test:+1/', 'https://example.test: 1/',
  'https://example.test:1 /', 'https://example.test:8\t0/', 'https://example.test:443?x', 'https://example.test:443#x',
  'https://example.test:443\\x', 'https://:443/', 'https://:/', 'http://localhost:3000', 'https://example.test:１/',
]

const paths = [
  'https://example.test', 'https://example.test/', 'https://example.test//', 'https://example.test/a/b/c',
  'https://example.test/a/./b', 'https://example.test/a/../b', 'https://example.test/../../a', 'https://example.test/a/..',
  'https://example.test/a/.', 'https://example.test/a/%2e%2E/b', 'https://example.test/a/.%2e', 'https://example.test/a/%2E./b',
  'https://example.test/a/%2e/b', 'https://example.test/a/...', 'https://example.test/a/.../b', 'https://example.test/.a/b.',
  'https://example.test\\a\\b', 'https://example.test/a\\..\\b', 'https://example.test/a b', 'https://example.test/a"b<c>d',
  'https://example.test/a`b{c}d', 'https://example.test/a^b|c', 'https://example.test/a?b', 'https://example.test/ü/€/😀',
  'https://example.test/%', 'https://example.test/%zz', 'https://example.test/%2F', 'https://example.test/a%2fb',
  'https://example.test/a#b', 'https://example.test/a\u0000b', 'https://example.test/a\u001fb', 'https://example.test/a\u007fb',
  'https://example.test/\u00a0', 'https://example.test/a//b//', 'https://example.test/./', 'https://example.test/../',
  'https://example.test/;a=b', 'https://example.test/a:b@c', 'https://example.test/[a]', 'https://example.test/\'',
  'http://example.test/C:/../x', 'https://example.test/%2e%2e/%2e%2e/a', 'https://example.test/a/..%2f', 'https://example.test/\u2028',
]

const queriesAndFragments = [
  'https://example.test/?', 'https://example.test/#', 'https://example.test/?#', 'https://example.test?a=b',
  'https://example.test/?a b', 'https://example.test/?a"b', 'https://example.test/?a\'b', 'foo://h/?a\'b',
  'https://example.test/?a<b>c', 'https://example.test/?a`b{c}|^', 'https://example.test/?ü=€', 'https://example.test/??',
  'https://example.test/?a#b#c', 'https://example.test/?%', 'https://example.test/?%zz', 'https://example.test/?a\u0000b',
  'https://example.test/#a b', 'https://example.test/#a"b<c>d`e', 'https://example.test/#ü', 'https://example.test/#?x',
  'https://example.test/#a#b', 'https://example.test/#\u007f', 'https://example.test/#%', 'https://example.test/?a\\b',
  'https://example.test#top', 'https://example.test?', 'foo:x?a b#c d', 'foo://h#a`b', 'https://example.test/#{}',
]

const whitespace = [
  '  https://example.test/  ', '\thttps://example.test/\n', '\u0000https://example.test/\u001f',
  '\u0001\u0002https://example.test/\u0003', 'ht\ttp://localhost/', 'https://exa\nmple.test/', 'https://example.test/a\rb',
  'https://example.test/\tp\na\rth', '\u00a0https://example.test/', 'https://example.test/\u00a0', '\u3000https://example.test',
  ' \t\n\r\f\u000b https://example.test ', 'https://example.test\u000b/', 'https:// example.test/', 'https://example.test /',
  '\u200bhttps://example.test/', 'https://example.test/\ufeff', '\ufeffhttps://example.test/',
]

const invalid = [
  'example.test', '/path', '//example.test', '?q', '#f', 'https:', 'https:/', 'https://', 'https:///', 'https:?x',
  'http://?', 'http://#', 'http://:80', 'http://@example.test', 'http://user@/x', 'ht tp://x', '1http://x', 'http//x',
  'ftp:/', 'wss://', 'ws:/x', '\\\\server\\share', '::', 'ü://x', 'h\u00fcttp://x', 'http:::', '-', '.', '..',
]

const inputs = [
  ...serverAddresses,
  ...schemes,
  ...credentials,
  ...hosts,
  ...ipv4.map((host) => `http://${host}/`),
  ...ipv4.slice(0, 20).map((host) => `foo://${host}/`),
  ...ipv6.map((host) => `http://${host}/`),
  ...ipv6.slice(0, 12).map((host) => `foo://${host}/`),
  ...ports,
  ...paths,
  ...queriesAndFragments,
  ...whitespace,
  ...invalid,
]

function reference(input) {
  try {
    return new URL(input).href
  } catch {
    return null
  }
}

const unique = [...new Set(inputs)]
const cases = unique.map((input) => ({ input, href: reference(input) }))
const lines = cases.map((entry) => `    ${JSON.stringify(entry)}`)
const text = `{\n  "reference": ${JSON.stringify(`node ${process.version} (ada ${process.versions.ada})`)},\n  "cases": [\n${lines.join(',\n')}\n  ]\n}\n`
writeFileSync(target, text)
console.log(`${cases.length} cases written to ${target}`)
