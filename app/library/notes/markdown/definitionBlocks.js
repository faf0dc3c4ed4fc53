const FOOTNOTE_START = /^\[\^[^\]\s]+\]:/;
const REFERENCE_START = /^\[/;
/** Columns a line is indented by beyond the current block's indentation. */
function indentOf(state, line) {
    return (state.sCount[line] ?? 0) - state.blkIndent;
}
/** Text of one line after its indentation. */
function lineText(state, line) {
    return state.src.slice((state.bMarks[line] ?? 0) + (state.tShift[line] ?? 0), state.eMarks[line]);
}
function isContinuation(state, line) {
    if (state.isEmpty(line))
        return false;
    return indentOf(state, line) >= 2 || state.src.charCodeAt(state.bMarks[line] ?? 0) === 0x09;
}
/** First line after a footnote definition that starts at `line`: its indented continuation lines,
 * and blank lines only when an indented continuation follows them. */
function footnoteEnd(state, line, endLine) {
    let next = line + 1;
    while (next < endLine) {
        if (isContinuation(state, next)) {
            next++;
            continue;
        }
        let blank = next;
        while (blank < endLine && state.isEmpty(blank))
            blank++;
        if (blank > next && blank < endLine && isContinuation(state, blank)) {
            next = blank;
            continue;
        }
        break;
    }
    return next;
}
/**
 * Definition blocks: consecutive footnote definitions and link reference definitions, with their
 * indented continuation lines. The visual editor cannot edit them, so the block becomes one
 * `raw_definitions` token holding the lines exactly as written. Reference definitions are still
 * parsed by the original rule, so their labels land in `env.references` for the raw inline rule.
 */
export function definitionBlockRule(md) {
    const rules = md.block.ruler.__rules__;
    const reference = rules.find((rule) => rule.name === 'reference')?.fn;
    if (!reference)
        throw new Error('markdown-it has no reference rule');
    return (state, startLine, endLine, silent) => {
        if (indentOf(state, startLine) >= 4)
            return false;
        const entryLine = state.line;
        let line = startLine;
        while (line < endLine && indentOf(state, line) < 4 && !state.isEmpty(line)) {
            const text = lineText(state, line);
            if (FOOTNOTE_START.test(text)) {
                line = footnoteEnd(state, line, endLine);
                continue;
            }
            if (!REFERENCE_START.test(text))
                break;
            const savedLine = state.line;
            if (!reference(state, line, endLine, false)) {
                state.line = savedLine;
                break;
            }
            line = state.line;
            while (line < endLine && isContinuation(state, line))
                line++;
        }
        state.line = entryLine;
        if (line === startLine)
            return false;
        if (silent)
            return true;
        const token = state.push('raw_definitions', 'pre', 0);
        token.block = true;
        token.content = state.getLines(startLine, line, state.blkIndent, true);
        token.map = [startLine, line];
        state.line = line;
        return true;
    };
}
