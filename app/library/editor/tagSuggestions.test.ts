import { describe, expect, it } from 'vitest'
import { tagSuggestions, withTag } from './tagSuggestions'

const known = [
  { tag: 'arbeit', count: 9 },
  { tag: 'bank', count: 5 },
  { tag: 'online-banking', count: 7 },
  { tag: 'banken', count: 2 },
]

describe('tag suggestions', () => {
  it('lists known tags that contain the text, those starting with it first, then by use', () => {
    const result = tagSuggestions(' #BAN ', known, [])
    expect(result.known.map((entry) => entry.tag)).toEqual(['bank', 'banken', 'online-banking'])
    expect(result.create).toBe('ban')
  })

  it.each([
    ['a known tag', 'bank', [], null],
    ['a chosen tag', 'neu', ['neu'], null],
    ['nothing but signs', '#!?', [], null],
  ])('offers no new tag for %s', (_name, typed, chosen, create) => {
    expect(tagSuggestions(typed, known, chosen).create).toBe(create)
  })

  it('leaves out chosen tags and offers nothing for an empty text', () => {
    expect(tagSuggestions('bank', known, ['bank']).known.map((entry) => entry.tag)).toEqual(['banken', 'online-banking'])
    expect(tagSuggestions('  ', known, [])).toEqual({ text: '', known: [], create: null })
  })

  it('adds a tag normalised, and nothing for an empty or chosen one', () => {
    expect(withTag(['a'], ' Online Banking ')).toEqual(['a', 'online-banking'])
    expect(withTag(['a'], '#A')).toEqual(['a'])
    expect(withTag(['a'], '###')).toEqual(['a'])
  })
})
