import type { Node as ProseNode } from '@tiptap/pm/model'

/** How much of a long note's source (in characters) the first frame shows: mixed Markdown of this
 * length fills about two windows' height, and every character more is paid before the first frame. */
export const FIRST_PART_SIZE = 1500

const FENCE = /^[ \t]{0,3}(`{3,}|~{3,})/

/**
 * The leading blocks of a long note's source, for the first frame: cut at the first blank line
 * outside fenced code after `size` characters. Null when the note is not long (or has no such
 * line), so it is shown whole at once. Only the first frame shows this part; the whole note's
 * document replaces it, so a block the cut splits is whole again a frame later.
 */
export function leadingSource(markdown: string, size = FIRST_PART_SIZE): string | null {
  if (markdown.length <= 2 * size) return null
  let fence: string | null = null
  for (let start = 0; start < markdown.length; ) {
    const newline = markdown.indexOf('\n', start)
    const end = newline < 0 ? markdown.length : newline
    const line = markdown.slice(start, end)
    const marker = FENCE.exec(line)?.[1]
    if (fence) {
      if (marker && marker[0] === fence[0] && marker.length >= fence.length && line.trim() === marker) fence = null
    } else if (marker) {
      fence = marker
    } else if (start >= size && line.trim() === '') {
      return markdown.slice(0, start)
    }
    if (start > 4 * size) return null
    start = end + 1
  }
  return null
}

/**
 * The steps from the document shown to the whole one, at the top level: the range of `shown`'s
 * blocks that differ and the blocks of `whole` that replace them; null when they are equal. The
 * blocks before and after stay, with their place on screen and the cursor in them.
 */
export function differingBlocks(shown: ProseNode, whole: ProseNode): { from: number; to: number; blocks: ProseNode[] } | null {
  let first = 0
  let from = 0
  while (first < shown.childCount && first < whole.childCount && shown.child(first).eq(whole.child(first))) from += shown.child(first++).nodeSize
  if (first === shown.childCount && first === whole.childCount) return null
  let shownEnd = shown.childCount
  let wholeEnd = whole.childCount
  let to = shown.content.size
  while (shownEnd > first && wholeEnd > first && shown.child(shownEnd - 1).eq(whole.child(wholeEnd - 1))) {
    shownEnd--
    wholeEnd--
    to -= shown.child(shownEnd).nodeSize
  }
  const blocks: ProseNode[] = []
  for (let i = first; i < wholeEnd; i++) blocks.push(whole.child(i))
  return { from, to, blocks }
}
