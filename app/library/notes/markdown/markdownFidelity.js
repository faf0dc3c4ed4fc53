import { MarkdownSerializerState } from 'prosemirror-markdown';
// Characters escaped wherever they stand in text (as the Markdown writer does), plus "&" and "<"
// only where they would start a character reference, a tag or an autolink.
const INLINE_SPECIAL = /[`*\\~[\]_]/g;
const ENTITY_OR_TAG = /&(?=#?[A-Za-z0-9]+;)|<(?=[A-Za-z/!?])/g;
/**
 * Escapes an unformatted text that begins a line (a paragraph's start, after a hard or soft
 * break) where it would otherwise start a block: ATX headings, quotes and bullets, ordered list
 * markers, fences, setext underlines and thematic breaks.
 */
export function escapeLineStart(line) {
    return line
        .replace(/^(#{1,6})(?=[ \t]|$)/, '\\$1')
        .replace(/^([>+-])(?=[ \t]|$)/, '\\$1')
        .replace(/^(\d{1,9})([.)])(?=[ \t]|$)/, '$1\\$2')
        .replace(/^(`{3,}|~{3,})/, '\\$1')
        .replace(/^([-=])(?=[-=]*[ \t]*$)/, '\\$1')
        .replace(/^(-)(?=(?:[ \t]*-){2,}[ \t]*$)/, '\\$1');
}
export function escapeInline(text) {
    return text
        .replace(INLINE_SPECIAL, (char, index) => char === '_' && index > 0 && index + 1 < text.length && /\w/.test(text[index - 1]) && /\w/.test(text[index + 1]) ? char : `\\${char}`)
        .replace(ENTITY_OR_TAG, '\\$&');
}
/**
 * The writer's state with the note's escaping rules. Every line of a text node is escaped at its
 * start when it begins a line of the output; leading blanks there and blanks before a line break
 * are dropped, since the parser would drop them or read them as indentation or a hard break.
 */
export class FidelityState extends MarkdownSerializerState {
    constructor() {
        super(...arguments);
        Object.defineProperty(this, "afterHardBreak", {
            enumerable: true,
            configurable: true,
            writable: true,
            value: false
        });
        Object.defineProperty(this, "inTableCell", {
            enumerable: true,
            configurable: true,
            writable: true,
            value: false
        });
        /** Marker of the innermost list being written. */
        Object.defineProperty(this, "bullet", {
            enumerable: true,
            configurable: true,
            writable: true,
            value: ''
        });
    }
    esc(str, startOfLine = false) {
        const escaped = escapeInline(str);
        return startOfLine ? escapeLineStart(escaped) : escaped;
    }
    text(text, escape = true) {
        const lines = text.split('\n');
        for (let i = 0; i < lines.length; i++) {
            this.write();
            let line = lines[i];
            const atLineStart = i > 0 || this.atBlockStart || this.afterHardBreak;
            if (escape) {
                if (atLineStart)
                    line = line.replace(/^[ \t]+/, '');
                if (i < lines.length - 1)
                    line = line.replace(/[ \t]+$/, '');
                line = this.esc(line, atLineStart);
            }
            // "!" written just before a link's "[" would make it an image.
            if (!escape && line.startsWith('[') && /(^|[^\\])!$/.test(this.out.slice(-2)))
                this.out = `${this.out.slice(0, -1)}\\!`;
            this.out += line;
            if (line !== '' || !escape)
                this.afterHardBreak = false;
            if (i !== lines.length - 1)
                this.out += '\n';
        }
    }
}
