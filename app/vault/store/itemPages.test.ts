import { describe, expect, it } from 'vitest'
import type { Item } from '@/core/api/endpoints/wireTypes'
import { FIRST_PAGE_ITEMS, PAGE_BUDGET_BYTES, nextItemPageSize } from './itemPages'

function itemsOf(payloadChars: number, count = 10): Item[] {
  return Array.from({ length: count }, (_, i) => ({
    id: `item-${i}`,
    collection_id: 'collection',
    revision: 1,
    created_by: 'u',
    updated_by: 'u',
    created_at: '2026-01-01T00:00:00Z',
    updated_at: '2026-01-01T00:00:00Z',
    encrypted_payload: { v: 1, n: 'n'.repeat(32), c: 'c'.repeat(payloadChars) },
    deleted: false,
  }))
}

describe('sizing the pages of a local read', () => {
  it.each([
    ['before the first page', null, FIRST_PAGE_ITEMS],
    ['after an empty page', [], FIRST_PAGE_ITEMS],
    ['typical 1 KB entries', itemsOf(1000), 74],
    ['entries with hardly any payload', itemsOf(10), 297],
    ['huge notes, at least 8', itemsOf(500_000), 8],
  ] as const)('%s', (_, previous, expected) => {
    expect(nextItemPageSize(previous as Item[] | null)).toBe(expected)
  })

  it('keeps a page of typical entries inside the budget and tolerates a damaged record', () => {
    const page = itemsOf(1000)
    const size = nextItemPageSize(page)
    expect(size * (1000 + 320)).toBeLessThanOrEqual(PAGE_BUDGET_BYTES)
    const damaged = [...page, { ...page[0]!, id: 'damaged', encrypted_payload: { v: 1 } as never }]
    expect(nextItemPageSize(damaged)).toBeGreaterThan(size)
  })
})
