import { beforeAll, describe, expect, it } from 'vitest'
import { wordlist } from '@scure/bip39/wordlists/english.js'
import { initSodium } from '../crypto/sodium'
import { clampOption, generatorRanges } from './generatorOptions'
import { characterSets, generatePassword } from './passwordGenerator'

beforeAll(async () => {
  await initSodium()
})

const hasAny = (text: string, set: string) => [...text].some((c) => set.includes(c))
const repeat = (times: number, action: () => void) => Array.from({ length: times }, action)

describe('password generator', () => {
  it('makes 20 characters with every class by default', () => {
    repeat(200, () => {
      const password = generatePassword({ mode: 'random' })
      expect(password).toHaveLength(20)
      for (const set of [characterSets.lower, characterSets.upper, characterSets.digits, characterSets.symbols]) {
        expect(hasAny(password, set)).toBe(true)
      }
    })
  })

  it('uses lower case only when every other class is off', () => {
    const password = generatePassword({ mode: 'random', uppercase: false, digits: false, symbols: false, length: 64 })
    expect(password).toMatch(/^[a-z]{64}$/)
  })

  it('leaves out look-alike characters when asked', () => {
    repeat(100, () => {
      expect(hasAny(generatePassword({ mode: 'random', length: 64, avoidSimilar: true }), characterSets.similar)).toBe(false)
    })
  })

  it.each([
    [100, 64],
    [3, 8],
    [12.9, 12],
    [Number.NaN, 20],
    ['30', 20],
    [Infinity, 20],
  ])('clamps a random length of %s to %i', (length, expected) => {
    expect(generatePassword({ mode: 'random', length: length as number })).toHaveLength(expected)
  })

  it('builds word sequences from the BIP-39 list, capitalised and with a number when asked', () => {
    repeat(50, () => {
      const elements = generatePassword({ mode: 'words', count: 3, capitalize: true, appendNumber: true }).split('-')
      expect(elements).toHaveLength(4)
      for (const word of elements.slice(0, 3)) {
        expect(word[0]).toBe(word[0]!.toUpperCase())
        expect(wordlist).toContain(word.toLowerCase())
      }
      expect(elements[3]).toMatch(/^(0|[1-9]\d?)$/)
    })
    expect(generatePassword({ mode: 'words' }).split('-')).toHaveLength(6)
  })

  it.each([
    [undefined, 6],
    [2, 4],
    [20, 12],
  ])('makes a PIN of length %s with %i digits', (length, digits) => {
    expect(generatePassword({ mode: 'pin', length })).toMatch(new RegExp(`^\\d{${digits}}$`))
  })

  it('spreads characters evenly (no position or character is favoured)', () => {
    const counts = new Map<string, number>()
    repeat(2000, () => {
      const first = generatePassword({ mode: 'pin', length: 4 })[0]!
      counts.set(first, (counts.get(first) ?? 0) + 1)
    })
    expect(counts.size).toBe(10)
    for (const count of counts.values()) expect(count).toBeGreaterThan(100)
  })

  it('clamps every range the same way', () => {
    expect(clampOption(-5, generatorRanges.wordCount)).toBe(3)
    expect(clampOption(undefined, generatorRanges.pinLength)).toBe(6)
  })
})
