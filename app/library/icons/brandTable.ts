import { shallowRef } from 'vue'
import { logEvent } from '@/core/diagnostics/logEvent'

/** One brand: display name, colour as six hex digits, and one SVG path in a 24 × 24 box. */
export interface BrandRow {
  title: string
  hex: string
  path: string
}

export type BrandRows = Readonly<Record<string, BrandRow>>

export interface BrandTable {
  /** Fetches the table once; every caller, concurrent or later, shares that one fetch. Null when it failed. */
  load(): Promise<BrandRows | null>
  /** The row of a brand key; null while the table has not arrived (reactive: readers update when it does). */
  lookup(key: string): BrandRow | null
  /** Whether the rows have arrived, without asking for them (reactive, as `lookup`). */
  arrived(): boolean
}

/**
 * A brand table fed by `importRows`. A failed fetch is not repeated: tiles keep their fallback for
 * the rest of the page's life rather than asking again for every entry on every render.
 */
export function createBrandTable(importRows: () => Promise<{ brandRows: BrandRows }>, onFailure: (error: unknown) => void = () => {}): BrandTable {
  const rows = shallowRef<BrandRows | null>(null)
  let fetching: Promise<BrandRows | null> | null = null

  function load(): Promise<BrandRows | null> {
    fetching ??= importRows().then(
      (module) => (rows.value = module.brandRows),
      (error: unknown) => {
        onFailure(error)
        return null
      },
    )
    return fetching
  }

  function lookup(key: string): BrandRow | null {
    const table = rows.value
    return table !== null && Object.hasOwn(table, key) ? table[key]! : null
  }

  return { load, lookup, arrived: () => rows.value !== null }
}

/** The page's brand table: its rows are a chunk of their own, fetched when a tile first needs one. */
export const brandTable: BrandTable = createBrandTable(
  () => import('./brandRows.generated'),
  (error) => logEvent('brand table failed', error),
)

/**
 * A brand's row, asking for the table when it has not arrived. Only a tile that would show a brand
 * asks (the rule looks a brand up only then); the lookup is reactive, so a reader inside an effect
 * draws again when the rows arrive.
 */
export function lookupBrandOrLoad(key: string): BrandRow | null {
  const row = brandTable.lookup(key)
  if (row === null) void brandTable.load()
  return row
}
