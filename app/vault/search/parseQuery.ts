import { normalizeTag } from '@/vault/records/tags'
import { foldText } from './folding'

export interface ParsedQuery {
  tags: string[]
  terms: string[]
  rawTerms: string[]
}

/** "#arbeit bank" → tag "arbeit", term "bank". */
export function parseQuery(input: string): ParsedQuery {
  const query: ParsedQuery = { tags: [], terms: [], rawTerms: [] }
  for (const word of input.trim().split(/\s+/)) {
    if (!word) continue
    if (word.startsWith('#')) {
      const tag = normalizeTag(word)
      if (tag && !query.tags.includes(tag)) query.tags.push(tag)
      continue
    }
    const term = foldText(word)
    if (!term) continue
    query.terms.push(term)
    query.rawTerms.push(word)
  }
  return query
}

export function isEmptyQuery(query: ParsedQuery): boolean {
  return query.tags.length === 0 && query.terms.length === 0
}
