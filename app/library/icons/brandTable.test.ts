import { describe, expect, it, vi } from 'vitest'
import { EXPECTED_BRAND_KEYS } from './brandKeys.fixture'
import { brandRows } from './brandRows.generated'
import { createBrandTable, type BrandRows } from './brandTable'

const rows: BrandRows = { github: { title: 'GitHub', hex: '181717', path: 'M1 1h22' } }

function deferred<T>() {
  let resolve!: (value: T) => void
  let reject!: (error: unknown) => void
  const promise = new Promise<T>((res, rej) => ((resolve = res), (reject = rej)))
  return { promise, resolve, reject }
}

describe('brand table loading', () => {
  it('fetches once for concurrent and later callers, and answers lookups only once it arrived', async () => {
    const fetch = deferred<{ brandRows: BrandRows }>()
    const importRows = vi.fn(() => fetch.promise)
    const table = createBrandTable(importRows)

    const callers = [table.load(), table.load(), table.load()]
    expect(table.lookup('github')).toBeNull()
    fetch.resolve({ brandRows: rows })
    expect(await Promise.all(callers)).toEqual([rows, rows, rows])
    expect(await table.load()).toBe(rows)
    expect(importRows).toHaveBeenCalledTimes(1)
    expect(table.lookup('github')).toEqual(rows.github)
    expect(table.lookup('gitlab')).toBeNull()
    expect(table.lookup('constructor')).toBeNull()
  })

  it('keeps the fallback for good after a failed fetch and reports the failure once', async () => {
    const importRows = vi.fn(() => Promise.reject(new TypeError('Failed to fetch dynamically imported module')))
    const onFailure = vi.fn()
    const table = createBrandTable(importRows, onFailure)

    expect(await Promise.all([table.load(), table.load()])).toEqual([null, null])
    expect(await table.load()).toBeNull()
    expect(table.lookup('github')).toBeNull()
    expect(importRows).toHaveBeenCalledTimes(1)
    expect(onFailure).toHaveBeenCalledTimes(1)
  })
})

describe('generated brand table', () => {
  it('has exactly the brand keys, each with a title, six hex digits and a path', () => {
    expect(Object.keys(brandRows)).toEqual(EXPECTED_BRAND_KEYS)
    const faulty = Object.entries(brandRows).filter(
      ([, row]) => !row.title.trim() || !/^[0-9A-F]{6}$/.test(row.hex) || !/^[Mm][\d\s.,-]/.test(row.path),
    )
    expect(faulty).toEqual([])
  })
})
