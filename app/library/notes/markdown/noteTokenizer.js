import MarkdownIt from 'markdown-it';
import { definitionBlockRule } from './definitionBlocks';
import { rawHtmlInline, rawInlineRule } from './rawInline';
const TASK_MARKER = /^\[([ xX])\](?:[ \t]+|$)/;
/** Table cells hold paragraphs in the document, so their inline content gets a paragraph around it. */
function wrapCellContent(state) {
    const out = [];
    const tokens = state.tokens;
    for (let i = 0; i < tokens.length; i++) {
        const token = tokens[i];
        const previous = tokens[i - 1];
        if (token.type === 'inline' && previous && (previous.type === 'th_open' || previous.type === 'td_open')) {
            out.push(new state.Token('paragraph_open', 'p', 1), token, new state.Token('paragraph_close', 'p', -1));
        }
        else {
            out.push(token);
        }
    }
    state.tokens = out;
}
/**
 * Bullet lists whose every item starts with "[ ]" or "[x]" become task lists; the marker leaves the
 * item's text. In a list that mixes tasks and plain items, and in numbered lists, the marker stays
 * as raw source, so it is written back as it was.
 */
function markTaskLists(state) {
    const tokens = state.tokens;
    for (let open = 0; open < tokens.length; open++) {
        const type = tokens[open].type;
        if (type !== 'bullet_list_open' && type !== 'ordered_list_open')
            continue;
        const level = tokens[open].level;
        const items = [];
        let close = open + 1;
        let allTasks = true;
        for (; close < tokens.length; close++) {
            const token = tokens[close];
            if (token.level === level && token.nesting === -1)
                break;
            if (token.type !== 'list_item_open' || token.level !== level + 1)
                continue;
            const paragraph = tokens[close + 1];
            const inline = tokens[close + 2];
            const match = paragraph?.type === 'paragraph_open' && inline?.type === 'inline' ? TASK_MARKER.exec(inline.content) : null;
            if (!match || !inline) {
                allTasks = false;
                continue;
            }
            items.push({ item: token, inline, checked: match[1] !== ' ' });
        }
        if (items.length === 0)
            continue;
        if (!allTasks || type === 'ordered_list_open') {
            for (const { inline } of items) {
                const marker = TASK_MARKER.exec(inline.content)[0];
                inline.meta = { rawPrefix: marker };
                inline.content = inline.content.slice(marker.length);
            }
            continue;
        }
        tokens[open].type = 'task_list_open';
        tokens[close].type = 'task_list_close';
        for (const { item, inline, checked } of items) {
            item.type = 'task_item_open';
            item.meta = { checked };
            inline.content = inline.content.replace(TASK_MARKER, '');
        }
        for (let i = open + 1; i < close; i++) {
            const token = tokens[i];
            if (token.type === 'list_item_close' && token.level === level + 1)
                token.type = 'task_item_close';
        }
    }
}
function convertHtmlInline(state) {
    for (const token of state.tokens) {
        if (token.type !== 'inline' || !token.children)
            continue;
        token.children = rawHtmlInline(token.children, state.Token);
        const prefix = token.meta?.rawPrefix;
        if (prefix) {
            const text = new state.Token('text', '', 0);
            text.content = prefix;
            token.children.unshift(new state.Token('raw_source_open', 'code', 1), text, new state.Token('raw_source_close', 'code', -1));
        }
    }
}
/** The one markdown-it set-up for the editor and the view: GitHub-flavoured Markdown (tables,
 * strike-through, task lists), HTML recognised but kept as source, single line breaks soft. */
export function createNoteTokenizer() {
    const md = new MarkdownIt('default', { html: true, linkify: false, typographer: false, breaks: false });
    md.block.ruler.at('reference', definitionBlockRule(md));
    md.inline.ruler.after('newline', 'raw_source', rawInlineRule);
    md.core.ruler.before('inline', 'task_lists', markTaskLists);
    md.core.ruler.after('inline', 'table_cells', wrapCellContent);
    md.core.ruler.after('inline', 'raw_html_inline', convertHtmlInline);
    return md;
}
