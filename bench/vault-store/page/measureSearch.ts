import type { VaultStore } from '@/vault/store/vaultStore'
import { measured, sample, timings, type Measured, type Sample } from './stats'

/**
 * Typical one- and two-word queries over the bench vault: broad and narrow terms, tags, a tag with
 * a term, a miss, a prefix while typing, an umlaut; "example" matches every login.
 */
export const SEARCH_QUERIES = ['bank', 'konto 12', '#reise', 'example', 'zugang cloud', 'person99', 'gibtsnicht', 'sho', '#reise mail', 'ü', 'größe', 'shop login']
/** The list renders the first rows of a search at once, each with its snippet. */
const SNIPPETS_SHOWN = 20

export interface SearchFigures {
  /** The first query after hydrate, which pays for anything the index prepares lazily. */
  first: Sample
  all: Measured
  /** Medians and worst runs per query, wall-clock and main-thread CPU. */
  perQuery: { query: string; hits: number; wall: number; cpu: number; worstWall: number }[]
}

function runQuery(vault: VaultStore, query: string): number {
  const result = vault.search(query)
  for (const hit of result.hits.slice(0, SNIPPETS_SHOWN)) void hit.snippet
  return result.hits.length
}

const betweenKeystrokes = () => new Promise((resolve) => setTimeout(resolve, 1))

/**
 * Every query `rounds` times after one pass that counts the hits; each sample is one query with
 * its snippets. The event loop runs between queries, as it does between keystrokes.
 */
export async function measureSearch(vault: VaultStore, rounds: number): Promise<SearchFigures> {
  const first = await sample(() => runQuery(vault, SEARCH_QUERIES[0]!))
  const hitCounts = SEARCH_QUERIES.map((query) => runQuery(vault, query))
  if (hitCounts.every((hits) => hits === 0)) throw new Error('search: no query found anything')
  const samples = SEARCH_QUERIES.map(() => [] as Sample[])
  for (let round = 0; round < rounds; round++) {
    for (const [i, query] of SEARCH_QUERIES.entries()) {
      await betweenKeystrokes()
      samples[i]!.push(await sample(() => runQuery(vault, query)))
    }
  }
  return {
    first,
    all: measured(samples.flat()),
    perQuery: SEARCH_QUERIES.map((query, i) => {
      const wall = timings(samples[i]!.map((s) => s.wall))
      const cpu = timings(samples[i]!.map((s) => s.cpu))
      return { query, hits: hitCounts[i]!, wall: wall.median, cpu: cpu.median, worstWall: wall.worst }
    }),
  }
}
