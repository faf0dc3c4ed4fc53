const CHARACTER_REFERENCE = /^&(?:[A-Za-z][A-Za-z0-9]{1,31}|#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6});/;
const LINE_BREAK_TAG = /^<br\s*\/?>$/i;
/** A reference label as markdown-it keys its reference definitions (trimmed, blanks collapsed,
 * case folded). */
export function normaliseLabel(label) {
    return label.trim().replace(/\s+/g, ' ').toLowerCase().toUpperCase();
}
function pushRaw(state, source) {
    state.push('raw_source_open', 'code', 1);
    state.push('text', '', 0).content = source;
    state.push('raw_source_close', 'code', -1);
}
/** End (exclusive) of the bracketed label starting at `start`, or -1. */
function labelEnd(state, start) {
    const end = state.md.helpers.parseLinkLabel(state, start, true);
    return end < 0 ? -1 : end + 1;
}
function definedLabels(state) {
    return state.env.references ?? {};
}
function bracketSource(state, start) {
    const src = state.src;
    const firstEnd = labelEnd(state, start);
    if (firstEnd < 0)
        return -1;
    if (src.charCodeAt(start + 1) === 0x5e /* ^ */ && firstEnd - start > 3)
        return firstEnd;
    const next = src.charCodeAt(firstEnd);
    if (next === 0x5b /* [ */) {
        const secondEnd = labelEnd(state, firstEnd);
        if (secondEnd < 0)
            return -1;
        // A collapsed reference "[label][]" only when the label is defined.
        if (secondEnd - firstEnd === 2) {
            const label = normaliseLabel(src.slice(start + 1, firstEnd - 1));
            return label && label in definedLabels(state) ? secondEnd : -1;
        }
        return secondEnd;
    }
    if (next === 0x28 /* ( */ || next === 0x3a /* : */)
        return -1;
    const label = normaliseLabel(src.slice(start + 1, firstEnd - 1));
    return label && label in definedLabels(state) ? firstEnd : -1;
}
/**
 * Inline source the visual editor cannot edit, kept exactly as written: a backslash before "&" or
 * "<", character references, footnote references and reference links. HTML tags are recognised by
 * markdown-it's own rule and turned into the same raw source afterwards (`rawHtmlInline`).
 */
export function rawInlineRule(state, silent) {
    const src = state.src;
    const pos = state.pos;
    const ch = src.charCodeAt(pos);
    let end = -1;
    if (ch === 0x5c /* \ */) {
        const next = src.charCodeAt(pos + 1);
        if (next === 0x26 || next === 0x3c)
            end = pos + 2;
    }
    else if (ch === 0x26 /* & */) {
        const match = CHARACTER_REFERENCE.exec(src.slice(pos, pos + 40));
        if (match)
            end = pos + match[0].length;
    }
    else if (ch === 0x5b /* [ */) {
        end = bracketSource(state, pos);
    }
    if (end < 0 || end > state.posMax)
        return false;
    if (!silent)
        pushRaw(state, src.slice(pos, end));
    state.pos = end;
    return true;
}
/** HTML inline tags become raw source, except the line-break tag, which stays a line break. */
export function rawHtmlInline(tokens, TokenClass) {
    const out = [];
    for (const token of tokens) {
        if (token.type !== 'html_inline') {
            out.push(token);
            continue;
        }
        if (LINE_BREAK_TAG.test(token.content)) {
            out.push(new TokenClass('hardbreak', 'br', 0));
            continue;
        }
        const text = new TokenClass('text', '', 0);
        text.content = token.content;
        out.push(new TokenClass('raw_source_open', 'code', 1), text, new TokenClass('raw_source_close', 'code', -1));
    }
    return out;
}
