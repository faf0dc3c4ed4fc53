// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest'
import { parseKeepassXml } from './keepassXml'
import { keepassSample } from './testing/keepassSample'

describe('KeePass XML', () => {
  it('reads entries with their group path, leaving the recycle bin out', () => {
    const candidates = parseKeepassXml(keepassSample)
    expect(candidates.map((candidate) => [candidate.row, candidate.draft.title, candidate.group])).toEqual([
      [1, 'Mail', null],
      [2, 'Shop', 'Internet / Shops'],
      [3, '', 'Internet'],
    ])
  })

  it('keeps every field: extra websites, custom strings in the notes, tags, times, history and one-time codes', () => {
    const [mail, shop] = parseKeepassXml(keepassSample)
    expect(mail).toMatchObject({
      draft: {
        type: 'password',
        username: 'ada@example.org',
        password: 'now-pw',
        urls: ['mail.example.org', 'https://webmail.example.org'],
        notes: 'Main account\n\nRecovery PIN: 4711',
        tags: ['private', 'mail'],
        totp: 'otpauth://totp/Mail?secret=JBSWY3DPEHPK3PXP&digits=8&period=60',
      },
      createdAt: '2021-03-04T05:06:07.000Z',
      updatedAt: '2024-01-02T03:04:05.000Z',
      // Newest first; the current password is not history.
      history: [
        { password: 'older-pw', changed_at: '2023-01-01T00:00:00.000Z' },
        { password: 'oldest-pw', changed_at: '2022-01-01T00:00:00.000Z' },
      ],
    })
    expect(shop!.draft.totp).toBe('otpauth://totp/?secret=GEZDGNBVGY3TQOJQGEZDGNBVGY&algorithm=SHA256')
    expect(shop!.draft.notes).toBe('')
  })

  it.each([
    ['malformed XML', '<KeePassFile><Root><Group>', 'badXml'],
    ['another XML file', '<?xml version="1.0"?><html><body/></html>', 'notKeepass'],
    ['a file without entries', '<KeePassFile><Root><Group><Name>x</Name></Group></Root></KeePassFile>', 'noEntries'],
  ])('refuses %s', (_, text, code) => {
    expect(() => parseKeepassXml(text)).toThrow(expect.objectContaining({ code }))
  })
})
