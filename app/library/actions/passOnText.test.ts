import { describe, expect, it } from 'vitest'
import { availablePassOnFields, composePassOn, DEFAULT_PASS_ON_FIELDS, escapeHtml, type PassOnField, type PassOnSource } from './passOnText'

const LABELS: Record<string, string> = {
  'passItOn.fieldUsername': 'Benutzername',
  'passItOn.fieldPassword': 'Passwort',
  'passItOn.fieldWebsite': 'Website',
  'passItOn.fieldNote': 'Notiz',
  'passItOn.footer': 'Geteilt aus Coffermaster',
}
const t = (key: string) => LABELS[key] ?? key

const entry = (over: Partial<PassOnSource> = {}): PassOnSource => ({
  title: 'GitHub',
  username: 'ada',
  password: 'pa<ss>',
  urls: ['https://github.com/login'],
  notes: '',
  ...over,
})
const compose = (source: PassOnSource, fields: readonly PassOnField[] = DEFAULT_PASS_ON_FIELDS) => composePassOn(source, new Set(fields), t)

describe('the chat text', () => {
  it.each([
    ['the default fields', entry(), DEFAULT_PASS_ON_FIELDS, '*GitHub*\n\nBenutzername: ada\nPasswort: pa<ss>\nWebsite: https://github.com/login\n\n_Geteilt aus Coffermaster_'],
    ['only the title', entry(), ['title'], '*GitHub*\n\n_Geteilt aus Coffermaster_'],
    ['stars and line breaks in the title', entry({ title: ' *Bank*  \n  **Konto** ' }), ['title'], '*\u2217Bank\u2217 \u2217\u2217Konto\u2217\u2217*\n\n_Geteilt aus Coffermaster_'],
    ['a multi-line note under its label', entry({ notes: 'PIN 1234\r\nTür hinten \r\n\n' }), ['note'], 'Notiz:\nPIN 1234\nTür hinten\n\n_Geteilt aus Coffermaster_'],
    ['a one-line note beside its label', entry({ notes: 'nur eine Zeile ' }), ['note'], 'Notiz: nur eine Zeile\n\n_Geteilt aus Coffermaster_'],
    [
      'every website on its line, missing schemes added, blanks skipped',
      entry({ urls: [' example.org ', '', 'ftp://files.example.org', 'localhost:8080/x', '192.168.0.1'] }),
      ['website'],
      'Website: https://example.org\nWebsite: ftp://files.example.org\nWebsite: localhost:8080/x\nWebsite: https://192.168.0.1\n\n_Geteilt aus Coffermaster_',
    ],
    ['no user name: the password line still appears', entry({ username: null }), ['username', 'password'], 'Passwort: pa<ss>\n\n_Geteilt aus Coffermaster_'],
    ['nothing chosen: only the footer', entry(), [], '_Geteilt aus Coffermaster_'],
  ] as const)('%s', (_, source, fields, text) => {
    expect(compose(source, fields).text).toBe(text)
  })

  it('marks the result empty when nothing but the footer is left and lists the fields that gave a line', () => {
    expect(compose(entry({ username: '  ', password: '' }), ['username', 'password'])).toMatchObject({ empty: true, fields: [] })
    expect(compose(entry({ username: null, urls: ['a.de', 'b.de'] }))).toMatchObject({ empty: false, fields: ['title', 'password', 'website'] })
    expect(compose(entry({ title: ' \n ' }), ['title']).empty).toBe(true)
  })
})

describe('the mail HTML', () => {
  it('puts the title, the fields and the footer in paragraphs of their own', () => {
    expect(compose(entry({ notes: 'Zeile 1\nZeile 2' }), ['title', 'username', 'password', 'website', 'note']).html).toBe(
      [
        '<p><strong>GitHub</strong></p>',
        '<p><strong>Benutzername:</strong> ada<br><strong>Passwort:</strong> <code>pa&lt;ss&gt;</code><br>' +
          '<strong>Website:</strong> <a href="https://github.com/login">https://github.com/login</a><br>' +
          '<strong>Notiz:</strong><br>Zeile 1<br>Zeile 2</p>',
        '<p><em>Geteilt aus Coffermaster</em></p>',
      ].join('\n'),
    )
  })

  it.each([
    ['an address with another scheme stays text', entry({ urls: ['ftp://x.org/?a=1&b=2'] }), ['website'], '<p><strong>Website:</strong> ftp://x.org/?a=1&amp;b=2</p>'],
    ['a quote cannot leave the link attribute', entry({ urls: [`https://x.org/"onmouseover='a'`] }), ['website'], '<a href="https://x.org/&quot;onmouseover=&#39;a&#39;">'],
    ['a title is text, never markup', entry({ title: '<img src=x onerror="a">' }), ['title'], '<p><strong>&lt;img src=x onerror=&quot;a&quot;&gt;</strong></p>'],
    ['a user name with a line break', entry({ username: 'a\nb & c' }), ['username'], '<strong>Benutzername:</strong> a<br>b &amp; c</p>'],
  ] as const)('%s', (_, source, fields, part) => {
    expect(compose(source, fields).html).toContain(part)
  })

  it('escapes all five characters', () => {
    expect(escapeHtml(`a&b<c>d"e'f`)).toBe('a&amp;b&lt;c&gt;d&quot;e&#39;f')
  })
})

describe('the fields an entry offers', () => {
  it.each([
    [entry(), ['title', 'username', 'password', 'website']],
    [entry({ username: ' \n', password: null, urls: [' '], notes: 'x' }), ['title', 'note']],
    [entry({ title: '', username: null, password: null, urls: [], notes: ' \n ' }), ['title']],
  ] as const)('%# %j', (source, fields) => {
    expect([...availablePassOnFields(source)].sort()).toEqual([...fields].sort())
  })
})
