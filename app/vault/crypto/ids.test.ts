import { beforeAll, describe, expect, it } from 'vitest'
import { isUuid, newUuid, normalizeEmail } from './ids'
import { initSodium } from './sodium'

beforeAll(async () => {
  await initSodium()
})

describe('identifiers', () => {
  it.each([
    ['the platform generator', globalThis.crypto],
    ['the fallback', {}],
  ])('newUuid with %s yields accepted version-4 ids', (_, platform) => {
    for (let i = 0; i < 50; i++) {
      const id = newUuid(platform)
      expect(isUuid(id)).toBe(true)
      expect(id[14]).toBe('4')
      expect('89ab').toContain(id[19])
    }
  })

  it('lower-cases what the platform generator returns', () => {
    expect(newUuid({ randomUUID: () => 'ABCDEF01-2345-4789-ABCD-EF0123456789' })).toBe('abcdef01-2345-4789-abcd-ef0123456789')
  })

  it.each([
    ['abcdef01-2345-6789-abcd-ef0123456789', true],
    ['ABCDEF01-2345-4789-ABCD-EF0123456789', false],
    ['abcdef0123456789abcdef0123456789', false],
    [' abcdef01-2345-4789-abcd-ef0123456789', false],
    [42, false],
  ])('isUuid(%j) is %s', (text, expected) => {
    expect(isUuid(text)).toBe(expected)
  })

  it('normalises e-mail addresses by trimming and lower-casing', () => {
    expect(normalizeEmail('  Anna.Berg@Example.ORG \t')).toBe('anna.berg@example.org')
  })
})
