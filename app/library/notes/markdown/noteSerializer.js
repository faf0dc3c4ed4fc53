import { MarkdownSerializer } from 'prosemirror-markdown';
import { FidelityState } from './markdownFidelity';
const BULLETS = ['-', '*', '+'];
const LIST_TYPES = new Set(['bulletList', 'taskList', 'orderedList']);
/** Marker of a list, changed where the list before it would otherwise swallow it. */
function listMarker(parent, index) {
    let previous = null;
    let start = index;
    while (start > 0 && LIST_TYPES.has(parent.child(start - 1).type.name))
        start--;
    for (let i = start; i <= index; i++) {
        const node = parent.child(i);
        const ordered = node.type.name === 'orderedList';
        const wanted = String(ordered ? node.attrs.delimiter || '.' : node.attrs.bullet || '-');
        const kind = ordered ? 'ordered' : 'bullet';
        const choices = ordered ? ['.', ')'] : BULLETS;
        const previousKind = i > start ? (parent.child(i - 1).type.name === 'orderedList' ? 'ordered' : 'bullet') : null;
        let marker = wanted;
        if (previousKind === kind && previous === marker)
            marker = choices.find((choice) => choice !== previous) ?? wanted;
        previous = marker;
    }
    return previous ?? '-';
}
/** Whether a block may follow the one before it inside a tight list item without a blank line. */
function joinsTightly(previous, next) {
    // A paragraph right after a quote, a list, a table or an HTML block would continue it.
    if (next.type.name === 'paragraph')
        return ['heading', 'codeBlock', 'horizontalRule'].includes(previous.type.name);
    if (previous.type.name !== 'paragraph')
        return true;
    if (next.type.name === 'orderedList')
        return Number(next.attrs.start ?? 1) === 1;
    return ['bulletList', 'taskList', 'codeBlock', 'heading', 'blockquote'].includes(next.type.name);
}
function withBullet(state, bullet, render) {
    const outer = state.bullet;
    state.bullet = bullet;
    render();
    state.bullet = outer;
}
function renderItem(state, node, tight) {
    node.forEach((child, _, i) => {
        if (i > 0 && tight && joinsTightly(node.child(i - 1), child))
            state.flushClose(1);
        state.render(child, node, i);
    });
}
/** Inline content of a table cell on one line: line breaks as `<br>`, pipes escaped. */
function cellSource(state, cell) {
    const saved = { out: state.out, closed: state.closed, delim: state.delim };
    state.out = '';
    state.closed = null;
    state.delim = '';
    state.inTableCell = true;
    cell.forEach((block, _, i) => {
        if (i > 0)
            state.out += '<br>';
        if (block.isTextblock)
            state.renderInline(block);
        else
            state.text(block.textContent);
    });
    const source = state.out.replace(/\n/g, ' ').replace(/\|/g, '\\|').trim();
    Object.assign(state, saved, { inTableCell: false });
    return source;
}
function delimiter(align) {
    if (align === 'left')
        return ':---';
    if (align === 'center')
        return ':---:';
    if (align === 'right')
        return '---:';
    return '---';
}
function linkDestination(href) {
    if (href === '' || /[\s<>]/.test(href))
        return `<${href.replace(/[<>\\]/g, '\\$&')}>`;
    return href.replace(/[\\()]/g, '\\$&');
}
function linkTitle(title) {
    return title ? ` "${String(title).replace(/["\\]/g, '\\$&')}"` : '';
}
function isPlainUrl(mark, parent, index) {
    const href = String(mark.attrs.href ?? '');
    if (mark.attrs.title || !/^[A-Za-z][A-Za-z0-9+.-]{1,31}:[^\s<>]*$/.test(href))
        return false;
    const content = parent.child(index);
    if (!content.isText || content.text !== href || content.marks[content.marks.length - 1] !== mark)
        return false;
    return index === parent.childCount - 1 || !mark.isInSet(parent.child(index + 1).marks);
}
function codeTicks(node, opening) {
    const text = node?.isText ? (node.text ?? '') : '';
    let longest = 0;
    for (const run of text.match(/`+/g) ?? [])
        longest = Math.max(longest, run.length);
    const ticks = '`'.repeat(longest + 1);
    // A space on both sides keeps edge spaces and backticks; the parser strips exactly one each.
    const pad = /^[ `]|[ `]$/.test(text) && /[^ ]/.test(text) ? ' ' : '';
    return opening ? ticks + pad : pad + ticks;
}
const nodes = {
    doc: (state, node) => state.renderContent(node),
    paragraph(state, node) {
        state.renderInline(node);
        state.closeBlock(node);
    },
    text(state, node) {
        state.text(node.text ?? '', !state.inAutolink);
    },
    heading(state, node) {
        state.write(`${'#'.repeat(Number(node.attrs.level))} `);
        const start = state.out.length;
        state.renderInline(node, false);
        // A run of "#" at the end would be read as the heading's closing sequence.
        state.out = state.out.slice(0, start) + state.out.slice(start).replace(/(^|[ \t])(#+[ \t]*)$/, '$1\\$2');
        state.closeBlock(node);
    },
    blockquote(state, node) {
        state.wrapBlock('> ', null, node, () => state.renderContent(node));
    },
    codeBlock(state, node) {
        const text = node.textContent;
        const runs = text.match(/^[ ]{0,3}(`{3,}|~{3,})/gm) ?? [];
        let longest = 2;
        for (const run of runs)
            if (run.trim()[0] === '`')
                longest = Math.max(longest, run.trim().length);
        const info = String(node.attrs.language ?? '');
        const fence = info.includes('`') ? '~'.repeat(Math.max(3, ...runs.map((run) => run.trim().length + 1))) : '`'.repeat(longest + 1);
        state.write(`${fence}${info}\n`);
        state.text(text, false);
        state.ensureNewLine();
        state.write(fence);
        state.closeBlock(node);
    },
    rawBlock(state, node) {
        state.text(node.textContent, false);
        state.closeBlock(node);
    },
    horizontalRule(state, node, parent, index) {
        // "- ---" and "* ***" would read as one longer rule instead of a list item holding a rule.
        const firstInItem = index === 0 && (parent.type.name === 'listItem' || parent.type.name === 'taskItem');
        state.write(firstInItem && state.bullet !== '*' ? '***' : '---');
        state.closeBlock(node);
    },
    bulletList(state, node, parent, index) {
        const marker = listMarker(parent, index);
        withBullet(state, marker, () => state.renderList(node, '  ', () => `${marker} `));
    },
    taskList(state, node, parent, index) {
        const marker = listMarker(parent, index);
        withBullet(state, marker, () => state.renderList(node, '  ', (i) => `${marker} [${node.child(i).attrs.checked ? 'x' : ' '}] `));
    },
    orderedList(state, node, parent, index) {
        const start = Number(node.attrs.start ?? 1);
        const marker = listMarker(parent, index);
        const width = String(start + node.childCount - 1).length;
        withBullet(state, marker, () => state.renderList(node, ' '.repeat(width + 2), (i) => {
            const number = String(start + i);
            return `${' '.repeat(width - number.length)}${number}${marker} `;
        }));
    },
    listItem: (state, node, parent) => renderItem(state, node, parent.attrs.tight !== false),
    taskItem: (state, node, parent) => renderItem(state, node, parent.attrs.tight !== false),
    table(state, node) {
        const rows = [];
        node.forEach((row) => {
            const cells = [];
            row.forEach((cell) => cells.push(cellSource(state, cell)));
            rows.push(cells);
        });
        const columns = Math.max(1, ...rows.map((cells) => cells.length));
        const header = node.firstChild;
        const aligns = Array.from({ length: columns }, (_, i) => delimiter(header && i < header.childCount ? header.child(i).attrs.align : null));
        const line = (cells) => `| ${Array.from({ length: columns }, (_, i) => cells[i] ?? '').join(' | ')} |`;
        const [first = [], ...rest] = rows;
        state.write(`${line(first)}\n`);
        state.write(`| ${aligns.join(' | ')} |`);
        for (const cells of rest) {
            state.write('\n');
            state.write(line(cells));
        }
        state.closeBlock(node);
    },
    hardBreak(state, node, parent, index) {
        for (let i = index + 1; i < parent.childCount; i++) {
            if (parent.child(i).type !== node.type) {
                const inline = parent.type.name === 'heading' || state.inTableCell;
                state.write(inline ? '<br>' : '\\\n');
                state.afterHardBreak = !inline;
                return;
            }
        }
    },
    markdownImage(state, node) {
        const { src, alt, title } = node.attrs;
        state.write(`![${state.esc(alt ?? '')}](${linkDestination(src ?? '')}${linkTitle(title)})`);
    },
};
const marks = {
    italic: { open: '*', close: '*', mixable: true, expelEnclosingWhitespace: true },
    bold: { open: '**', close: '**', mixable: true, expelEnclosingWhitespace: true },
    strike: { open: '~~', close: '~~', mixable: true, expelEnclosingWhitespace: true },
    link: {
        open(state, mark, parent, index) {
            state.inAutolink = isPlainUrl(mark, parent, index);
            return state.inAutolink ? '<' : '[';
        },
        close(state, mark) {
            const autolink = state.inAutolink;
            state.inAutolink = undefined;
            return autolink ? '>' : `](${linkDestination(String(mark.attrs.href ?? ''))}${linkTitle(mark.attrs.title)})`;
        },
        mixable: true,
    },
    code: {
        open: (_state, _mark, parent, index) => codeTicks(parent.child(index), true),
        close: (_state, _mark, parent, index) => codeTicks(parent.child(index - 1), false),
        escape: false,
    },
    rawSource: { open: '', close: '', escape: false },
};
// Written top-level blocks by node: documents share unchanged nodes between versions, so after a
// keystroke only the block that changed is written again. A list's text also depends on the
// marker its neighbours leave it, which is part of the key.
const writtenBlocks = new WeakMap();
class NoteSerializer extends MarkdownSerializer {
    state() {
        const StateClass = FidelityState;
        return new StateClass(this.nodes, this.marks, { ...this.options, tightLists: true, hardBreakNodeName: 'hardBreak' });
    }
    serialize(content) {
        const blocks = [];
        content.forEach((block, _, index) => {
            const marker = LIST_TYPES.has(block.type.name) ? listMarker(content, index) : '';
            const cached = writtenBlocks.get(block);
            if (cached && cached.marker === marker) {
                blocks.push(cached.text);
                return;
            }
            const state = this.state();
            state.render(block, content, index);
            writtenBlocks.set(block, { marker, text: state.out });
            blocks.push(state.out);
        });
        // Blocks stand apart by a blank line, as the writer itself separates them.
        return blocks.join('\n\n');
    }
}
const serializer = new NoteSerializer(nodes, marks);
/** Document → Markdown, before the normalisation of emitted text. */
export function serializeNote(doc) {
    return serializer.serialize(doc);
}
