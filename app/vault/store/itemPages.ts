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

/**
 * Bundles are read in answers of about this size (ten bundles of a collection of 10,000). Fewer,
 * larger answers take less main-thread CPU than answers of one or two bundles, and measured as
 * fast as one answer for the whole vault, while opening already starts on the first answers.
 */
export const BUNDLE_READ_BYTES = 384 * 1024
/** The first answer is small, so that opening entries starts early. */
export const FIRST_READ_BUNDLES = 2

function itemBytes(items: readonly Item[]): number {
  let bytes = 0
  for (const item of items) bytes += ITEM_FIELDS_BYTES + payloadLength(item)
  return bytes
}

/**
 * Turns the answers of a bundle read into pages of items of the size `pageSize` asks for: every
 * complete page of an answer is handed over as the answer arrives, the rest with the next answer
 * or at the end. `hand` returning false stops the handing over.
 */
export class BundlePages {
  private waiting: Item[] = []
  private wanted: number
  private bytesPerBundle = 0
  private stopped = false

  constructor(
    private readonly pageSize: (previous: Item[] | null) => number,
    private readonly hand: (items: Item[]) => boolean,
  ) {
    this.wanted = Math.max(1, pageSize(null))
  }

  /** How many bundles the next read asks for: as many as fit the read budget at the sizes seen so far. */
  nextBundleCount(): number {
    if (this.bytesPerBundle === 0) return FIRST_READ_BUNDLES
    return Math.max(1, Math.floor(BUNDLE_READ_BYTES / this.bytesPerBundle))
  }

  /** Sizes the next read after an answer of `bundles` bundles holding `items`. */
  noteAnswer(items: readonly Item[], bundles: number): void {
    if (bundles > 0) this.bytesPerBundle = Math.max(1, itemBytes(items) / bundles)
  }

  /** The items of one answer; `last` when no answer follows. */
  take(items: Item[], last: boolean): void {
    this.waiting = this.waiting.length === 0 ? items : this.waiting.concat(items)
    while (!this.stopped && (this.waiting.length >= this.wanted || (last && this.waiting.length > 0))) {
      const page = this.waiting.slice(0, this.wanted)
      this.waiting = this.waiting.slice(this.wanted)
      this.wanted = Math.max(1, this.pageSize(page))
      if (!this.hand(page)) this.stopped = true
    }
  }
}
