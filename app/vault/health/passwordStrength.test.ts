import { describe, expect, it } from 'vitest'
import { checkMasterPassword } from './masterPasswordPolicy'
import { passwordStrength } from './passwordStrength'
import { mergeDictionaries } from './strengthEstimator'
import { codePointLength, daysSince } from './textMeasures'

describe('password strength', () => {
  it.each([
    ['an empty password', '', 0],
    ['a top common password', 'password', 0],
    ['a German word with a year', 'Sommer2024', 1],
    ['a long random text', 'vN7#qL2!xR9@wT4$zK6%', 4],
  ])('rates %s as %i', async (_, password, score) => {
    expect(await passwordStrength(password)).toEqual({ score, label: `entry.strength.${score}`, segments: score })
  })

  it('lowers the score of a password made of the user\'s own texts', async () => {
    const alone = await passwordStrength('qwilhelmine.kowalczyk@example.org')
    const known = await passwordStrength('qwilhelmine.kowalczyk@example.org', ['Wilhelmine Kowalczyk', 'wilhelmine.kowalczyk@example.org'])
    expect(known.score).toBeLessThan(alone.score)
  })

  it('rates only the first 256 characters', async () => {
    const padded = `${'a'.repeat(256)}vN7#qL2!xR9@wT4$zK6%`
    expect((await passwordStrength(padded)).score).toBe((await passwordStrength('a'.repeat(256))).score)
  })

  it('concatenates lists of the same name', () => {
    expect(mergeDictionaries([{ passwords: ['p'] }, { commonWords: ['haus'] }, { commonWords: ['house'], wikipedia: ['w'] }])).toEqual({
      passwords: ['p'],
      commonWords: ['haus', 'house'],
      wikipedia: ['w'],
    })
  })
})

describe('master password rule', () => {
  const emoji = '😀🐸🚀🎲🧩🦊🌵🍩🎈🔭🧲🪁'
  it.each([
    ['nothing', '', 'required'],
    ['11 characters', 'Xq7!vB2#mLp', 'tooShort'],
    ['11 emoji (22 code units)', emoji.slice(0, 22), 'tooShort'],
    ['257 characters', 'x'.repeat(257), 'tooLong'],
    ['a long but predictable password', 'aaaaaaaaaaaaaaaa', 'tooWeak'],
    ['12 emoji', emoji, null],
    ['a passphrase', 'Kiefer Laterne Quark Ozean', null],
  ])('%s gives %s', async (_, password, problem) => {
    const check = await checkMasterPassword(password, password)
    expect(check.problem).toBe(problem)
    expect(check.valid).toBe(problem === null)
  })

  it('requires the repetition to match', async () => {
    const check = await checkMasterPassword('Kiefer Laterne Quark Ozean', 'Kiefer Laterne Quark Ozea')
    expect(check).toMatchObject({ valid: false, problem: null, mismatch: true })
    expect((await checkMasterPassword('Kiefer Laterne Quark Ozean', '')).mismatch).toBe(false)
  })
})

describe('measures', () => {
  it.each([
    ['', 0],
    ['abc', 3],
    ['😀😀', 2],
    ['e\u0301', 2],
  ])('codePointLength(%j) is %i', (text, length) => {
    expect(codePointLength(text)).toBe(length)
  })

  const now = Date.parse('2026-06-01T12:00:00.000Z')
  it.each([
    ['a day and a bit ago', '2026-05-31T11:00:00.000Z', 1],
    ['just under a day ago', '2026-05-31T12:00:00.001Z', 0],
    ['in the future', '2026-07-01T00:00:00.000Z', 0],
    ['missing', null, null],
    ['unreadable', 'gestern', null],
  ])('daysSince %s', (_, timestamp, days) => {
    expect(daysSince(timestamp, now)).toBe(days)
  })
})
