import type { Item } from '@/core/api/endpoints/wireTypes'

/**
 * Chromium hands an IndexedDB answer to the page far more slowly once it passes about 200 KB:
 * 10,000 entries of 1.3 KB each read in about 250 ms in pages of 100, but in 570 ms in pages of
 * 400 or in one `getAll`. Local reads therefore ask for pages of about 96 KiB, sized by the items
 * just read, since a page's size is known only once it arrived.
 */
export const PAGE_BUDGET_BYTES = 96 * 1024
export const FIRST_PAGE_ITEMS = 64
const MIN_PAGE_ITEMS = 8
/** Ids, timestamps, nonce and field names beside the sealed payload. */
const ITEM_FIELDS_BYTES = 320

/** How many items the next page asks for, after `previous` (null before the first page). */
export function nextItemPageSize(previous: readonly Item[] | null): number {
  if (!previous || previous.length === 0) return FIRST_PAGE_ITEMS
  let bytes = 0
  for (const item of previous) bytes += ITEM_FIELDS_BYTES + payloadLength(item)
  const fitting = Math.floor(PAGE_BUDGET_BYTES / (bytes / previous.length))
  return Math.max(MIN_PAGE_ITEMS, fitting)
}

/** A damaged record is still read (and shown as damaged), so its size must not throw. */
function payloadLength(item: Item): number {
  const sealed = (item.encrypted_payload as { c?: unknown } | null | undefined)?.c
  return typeof sealed === 'string' ? sealed.length : 0
}
