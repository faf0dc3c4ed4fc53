import { normalizeTag } from '@/vault/records/tags'

export interface KnownTag {
  tag: string
  count: number
}

export interface TagSuggestions {
  /** The normalised typed text ("" when nothing would be added). */
  text: string
  /** Known tags not yet chosen that contain the text: those starting with it first, then by use. */
  known: KnownTag[]
  /** The typed text as a new tag, unless it is known or chosen already. */
  create: string | null
}

/** `known` comes most used first (then by name), as the store lists its tags. */
export function tagSuggestions(typed: string, known: readonly KnownTag[], chosen: readonly string[]): TagSuggestions {
  const text = normalizeTag(typed)
  if (!text) return { text, known: [], create: null }
  const taken = new Set(chosen)
  const matching = known.filter((entry) => !taken.has(entry.tag) && entry.tag.includes(text))
  const starts = matching.filter((entry) => entry.tag.startsWith(text))
  const inside = matching.filter((entry) => !entry.tag.startsWith(text))
  const isKnown = known.some((entry) => entry.tag === text)
  return { text, known: [...starts, ...inside], create: isKnown || taken.has(text) ? null : text }
}

/** The chosen tags after adding `raw`: a tag that normalises to nothing or is chosen already adds nothing. */
export function withTag(chosen: readonly string[], raw: string): string[] {
  const tag = normalizeTag(raw)
  return !tag || chosen.includes(tag) ? [...chosen] : [...chosen, tag]
}
