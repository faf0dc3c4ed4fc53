import { normaliseMarkdown } from './normalise';
import { createNoteParser } from './noteParser';
import { serializeNote } from './noteSerializer';
export function createNoteMarkdown(schema) {
    const parse = createNoteParser(schema);
    return { parse, serialize: (doc) => normaliseMarkdown(serializeNote(doc)) };
}
