import { describe, expect, it } from 'vitest'
import { distributeRecoveryWords, emptyRecoveryWords, splitRecoveryWords } from './recoveryWordEntry'

const FOURTEEN = 'abandon ability able about above absent absorb abstract absurd abuse access accident account accuse'

describe('splitting entered text into recovery words', () => {
  it.each([
    ['Abandon, ability; able  about', ['abandon', 'ability', 'able', 'about']],
    ['  ZOO\n\twrong ,,; ', ['zoo', 'wrong']],
    ['1. abandon 2. ability', ['1.', 'abandon', '2.', 'ability']],
    [' ,; \n', []],
    ['', []],
  ])('%j → %j', (text, words) => {
    expect(splitRecoveryWords(text)).toEqual(words)
  })
})

describe('distributing words over the 12 fields', () => {
  const filledWith = (words: string[], from: number) => {
    const fields = emptyRecoveryWords()
    words.forEach((word, i) => (fields[from + i] = word))
    return fields
  }

  it.each([
    ['four words into field 3 fill 3 to 6, focus on 7', 2, splitRecoveryWords('Abandon, ability; able  about'), filledWith(['abandon', 'ability', 'able', 'about'], 2), 6],
    ['14 words into field 1 fill all 12, focus on 12', 0, splitRecoveryWords(FOURTEEN), splitRecoveryWords(FOURTEEN).slice(0, 12), 11],
    ['three words into field 11 keep two, focus on 12', 10, ['x', 'y', 'z'], filledWith(['x', 'y'], 10), 11],
    ['exactly 12 words into field 1, focus on the last field', 0, splitRecoveryWords(FOURTEEN).slice(0, 12), splitRecoveryWords(FOURTEEN).slice(0, 12), 11],
  ])('%s', (_, start, words, expected, focus) => {
    expect(distributeRecoveryWords(emptyRecoveryWords(), start, words)).toEqual({ words: expected, focus })
  })

  it('leaves the fields before the start and after the words as they were', () => {
    const fields = filledWith(['one', 'two', 'three', 'four', 'five'], 0)
    expect(distributeRecoveryWords(fields, 1, ['b', 'c']).words.slice(0, 5)).toEqual(['one', 'b', 'c', 'four', 'five'])
  })
})
