import type { FoldedText } from './folding'

export interface SnippetSegment {
  text: string
  mark: boolean
}

export interface Snippet {
  field: string
  leadingEllipsis: boolean
  trailingEllipsis: boolean
  segments: SnippetSegment[]
}

const CONTEXT = 40

/** Ranges [start, end) in the original text where any term occurs, merged where they overlap or touch. */
function matchRanges(original: string, folded: FoldedText, terms: readonly string[]): [number, number][] {
  const ranges: [number, number][] = []
  for (const term of terms) {
    for (let at = folded.text.indexOf(term); at >= 0; at = folded.text.indexOf(term, at + 1)) {
      const start = folded.map[at]!
      const lastOriginal = folded.map[at + term.length - 1]!
      const end = lastOriginal + (original.codePointAt(lastOriginal)! > 0xffff ? 2 : 1)
      ranges.push([start, end])
    }
  }
  ranges.sort((a, b) => a[0] - b[0] || a[1] - b[1])
  const merged: [number, number][] = []
  for (const range of ranges) {
    const last = merged[merged.length - 1]
    if (last && range[0] <= last[1]) last[1] = Math.max(last[1], range[1])
    else merged.push([...range])
  }
  return merged
}

const tidy = (text: string) => text.replace(/\s*\n\s*/g, ' ')

/** A window of about 40 characters around the first match, cut at whitespace, matches marked. */
export function buildSnippet(field: string, original: string, folded: FoldedText, terms: readonly string[]): Snippet | null {
  const ranges = matchRanges(original, folded, terms)
  const first = ranges[0]
  if (!first) return null
  let start = Math.max(0, first[0] - CONTEXT)
  let end = Math.min(original.length, first[1] + CONTEXT)
  while (start > 0 && start < first[0] && !/\s/.test(original[start - 1]!)) start++
  while (end < original.length && end > first[1] && !/\s/.test(original[end]!)) end--
  const segments: SnippetSegment[] = []
  let cursor = start
  for (const [from, to] of ranges) {
    if (from >= end) break
    if (from > cursor) segments.push({ text: tidy(original.slice(cursor, from)), mark: false })
    segments.push({ text: tidy(original.slice(Math.max(from, cursor), Math.min(to, end))), mark: true })
    cursor = Math.min(to, end)
  }
  if (cursor < end) segments.push({ text: tidy(original.slice(cursor, end)), mark: false })
  return { field, leadingEllipsis: start > 0, trailingEllipsis: end < original.length, segments }
}
