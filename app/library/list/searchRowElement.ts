import type { Snippet } from '@/vault/search/snippet'
import './searchRow.css'

/** What a search row shows besides its tile and marker, already in the interface's words. */
export interface SearchRowText {
  title: string
  collectionName: string
  tags: readonly string[]
  snippet: Snippet | null
}

/** What tells two search rows' texts apart on screen: equal keys show equal texts. */
export function searchTextKey({ title, collectionName, tags, snippet }: SearchRowText): string {
  return JSON.stringify([title, collectionName, tags, snippet])
}

/**
 * A search row's content as `SearchRow` drew it: the tile, the title with its marker, the
 * collection and tags, and the snippet with its matches marked. The texts go in as text nodes,
 * never as markup.
 */
export function searchRowElement(text: SearchRowText, tile: HTMLElement, marker: HTMLElement | null): HTMLElement {
  const head = span('search-row__head', span('search-row__title', text.title))
  if (marker) head.append(marker)
  const meta = span('search-row__meta', span('search-row__collection', text.collectionName))
  for (const tag of text.tags) meta.append(span('search-row__tag', `#${tag}`))
  const column = span('search-row__text', head, meta)
  if (text.snippet) column.append(snippetElement(text.snippet))
  return span('search-row', tile, column)
}

function snippetElement(snippet: Snippet): HTMLElement {
  const element = span('search-row__snippet')
  if (snippet.leadingEllipsis) element.append('… ')
  for (const segment of snippet.segments) element.append(segment.mark ? markElement(segment.text) : segment.text)
  if (snippet.trailingEllipsis) element.append(' …')
  return element
}

function markElement(text: string): HTMLElement {
  const mark = document.createElement('mark')
  mark.className = 'search-row__mark'
  mark.textContent = text
  return mark
}

function span(className: string, ...children: (Node | string)[]): HTMLElement {
  const element = document.createElement('span')
  element.className = className
  element.append(...children)
  return element
}
