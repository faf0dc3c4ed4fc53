import { describe, expect, it } from 'vitest'
import { mapCsvHeader } from './csvColumns'
import { parseCsv } from './csvImport'

describe('CSV header', () => {
  it.each<[string, string[], Record<string, number> | null, number[]]>([
    ['a browser export', ['name', 'url', 'username', 'password', 'note'], { title: 0, username: 2, password: 3, notes: 4 }, [1]],
    ['snake case with folder', ['folder', 'type', 'name', 'notes', 'login_uri', 'login_username', 'login_password', 'login_totp'], { group: 0, type: 1, title: 2, notes: 3, username: 5, password: 6, totp: 7 }, [4]],
    ['several websites, username before e-mail', ['Title', 'E-Mail', 'User Name', 'Password', 'URL', 'URL 2', 'Website3'], { title: 0, username: 2, password: 3 }, [4, 5, 6]],
    ['a data row, not a header', ['Bank', 'ada', 'geheim'], null, []],
    ['one known column only', ['password', 'foo'], null, []],
  ])('%s', (_, header, single, urls) => {
    const columns = mapCsvHeader(header)
    if (single === null) return expect(columns).toBeNull()
    expect(columns?.single).toEqual(single)
    expect(columns?.urls).toEqual(urls)
  })
})

describe('CSV rows', () => {
  it('reads a file larger than one parsing step, with a quoted field across the step boundary', async () => {
    const filler = 'x'.repeat(900)
    const rows = Array.from({ length: 200 }, (_, i) => `Eintrag ${i};"${filler}\n;${i}"`)
    const candidates = await parseCsv(['title;notes', ...rows].join('\n'))
    expect(candidates).toHaveLength(200)
    expect(candidates.every((c, i) => c.draft.notes === `${filler}\n;${i}` && c.draft.title === `Eintrag ${i}`)).toBe(true)
  })

  it('reads semicolons, quoted line breaks, several websites, tags, groups and notes', async () => {
    const text = [
      'Type;Title;Username;Password;URL;URL 2;TOTP;Notes;Tags;Folder',
      'password;Bank;ada;"se;cret";bank.example;"https://a.example\nhttps://b.example";JBSWY3DPEHPK3PXP;"line 1\nline 2";"work, finance";Private',
      'note;Memo;x;y;;;;Just text;;',
    ].join('\r\n')
    const [bank, memo] = await parseCsv(text)
    expect(bank).toEqual({
      row: 1,
      group: 'Private',
      draft: {
        type: 'password',
        title: 'Bank',
        username: 'ada',
        password: 'se;cret',
        urls: ['bank.example', 'https://a.example', 'https://b.example'],
        totp: 'JBSWY3DPEHPK3PXP',
        notes: 'line 1\nline 2',
        tags: ['work', ' finance'],
      },
    })
    expect(memo).toMatchObject({ row: 2, group: null, draft: { type: 'note', title: 'Memo', notes: 'Just text' } })
  })

  it.each([
    ['no header row', 'Bank,ada,geheim\nMail,bob,pw', 'noHeader'],
    ['a header and nothing else', 'title,password\n', 'noEntries'],
  ])('refuses %s', async (_, text, code) => {
    await expect(parseCsv(text)).rejects.toMatchObject({ code })
  })
})
