import { readFileSync } from 'node:fs'
import { describe, expect, it } from 'vitest'
import { generate, OUTPUT_FILE, renderBrandRows, type BrandSource } from './generate.mjs'

const source = (name: string, slugs: string[]): BrandSource => ({
  name,
  version: '1.0.0',
  bySlug: new Map(slugs.map((slug) => [slug, { slug, title: slug.toUpperCase(), hex: 'abc123', path: `M0 0h${slug.length}` }])),
})

describe('brand table generator', () => {
  it('the committed table is exactly what the installed simple-icons gives', async () => {
    // Fails on a hand edit of the generated file and on a package update that was not regenerated.
    expect(readFileSync(OUTPUT_FILE, 'utf8')).toBe(await generate())
  })

  it('takes each key from the first source that has it, under its alias, and names the sources used', () => {
    const text = renderBrandRows(['alpha', 'beta', 'gamma'], [source('current', ['alpha']), source('older', ['alpha', 'b-old', 'gamma'])], { beta: 'b-old' })
    expect(text).toContain('from current 1.0.0, older 1.0.0.')
    expect(text).toContain('"alpha": {"title":"ALPHA","hex":"ABC123","path":"M0 0h5"}')
    expect(text).toContain('"beta": {"title":"B-OLD"')
  })

  it('lists every key that no source has instead of writing a partial table', () => {
    expect(() => renderBrandRows(['alpha', 'beta', 'gamma'], [source('current', ['beta'])])).toThrow('no brand mark for: alpha, gamma')
  })
})
