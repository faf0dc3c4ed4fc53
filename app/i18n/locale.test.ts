import { describe, expect, it } from 'vitest'
import { detectLocale, initialLocale, normaliseLocale } from './locale'

describe('normaliseLocale', () => {
  it.each<[unknown, string | null]>([
    ['de', 'de'],
    ['de-AT', 'de'],
    [' EN_gb ', 'en'],
    ['pt', 'pt-BR'],
    ['pt-PT', 'pt-BR'],
    ['es-419', 'es'],
    ['fr', null],
    ['', null],
    [42, null],
    [null, null],
  ])('%j → %j', (tag, expected) => {
    expect(normaliseLocale(tag)).toBe(expected)
  })
})

describe('detectLocale and the initial language', () => {
  it.each<[unknown, string]>([
    [['pt-PT', 'en'], 'pt-BR'],
    [['fr', 'es'], 'es'],
    [['fr'], 'en'],
    [[], 'en'],
    ['de-CH', 'de'],
  ])('browser %j → %s', (preferred, expected) => {
    expect(detectLocale(preferred)).toBe(expected)
  })

  it.each<[string | null, string]>([
    ['es', 'es'],
    ['pt-BR', 'pt-BR'],
    ['pt', 'de'],
    ['EN', 'de'],
    [null, 'de'],
  ])('stored %j with a German browser → %s', (stored, expected) => {
    expect(initialLocale(stored, ['de-DE'])).toBe(expected)
  })
})
