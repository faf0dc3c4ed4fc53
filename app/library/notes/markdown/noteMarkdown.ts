import type { Node as ProseNode, Schema } from '@tiptap/pm/model'
import { normaliseMarkdown } from './normalise'
import { createNoteParser } from './noteParser'
import { serializeNote } from './noteSerializer'

export interface NoteMarkdown {
  parse(markdown: string): ProseNode
  /** The normalised Markdown of a document, as the editor emits it. */
  serialize(doc: ProseNode): string
}

export function createNoteMarkdown(schema: Schema): NoteMarkdown {
  const parse = createNoteParser(schema)
  return { parse, serialize: (doc) => normaliseMarkdown(serializeNote(doc)) }
}
