import type { Snippet } from '@/vault/search/snippet'
import './searchRow.css'

/** What a search row shows above its snippet, besides its tile and marker, in the interface's words. */
export interface SearchRowHead {
  title: string
  collectionName: string
  tags: readonly string[]
}

/** What tells two search rows' heads apart on screen: equal keys show equal texts. */
export function searchHeadKey({ title, collectionName, tags }: SearchRowHead): string {
  return JSON.stringify([title, collectionName, tags])
}

/** What tells two snippets apart on screen. */
export function snippetKey(snippet: Snippet | null): string {
  return snippet ? JSON.stringify([snippet.leadingEllipsis, snippet.trailingEllipsis, snippet.segments]) : ''
}

/**
 * A search row's content without its snippet: the tile, the title with its marker, the collection
 * and tags. `column` is where the snippet goes. The texts go in as text nodes, never as markup.
 */
export function searchRowElement(head: SearchRowHead, tile: HTMLElement, marker: HTMLElement | null): { element: HTMLElement; column: HTMLElement } {
  const line = span('search-row__head', span('search-row__title', head.title))
  if (marker) line.append(marker)
  const meta = span('search-row__meta', span('search-row__collection', head.collectionName))
  for (const tag of head.tags) meta.append(span('search-row__tag', `#${tag}`))
  const column = span('search-row__text', line, meta)
  return { element: span('search-row', tile, column), column }
}

/** The snippet with its matches marked. */
export function snippetElement(snippet: Snippet): HTMLElement {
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
