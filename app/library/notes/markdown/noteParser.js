import { MarkdownParser } from 'prosemirror-markdown';
import { createNoteTokenizer } from './noteTokenizer';
/** A list is tight when its items' paragraphs are hidden; a list without paragraphs is tight. */
function isTight(tokens, index) {
    const level = tokens[index].level;
    for (let i = index + 1; i < tokens.length; i++) {
        const token = tokens[i];
        if (token.level === level && token.nesting === -1)
            break;
        if (token.type === 'paragraph_open' && token.level === level + 2)
            return token.hidden;
    }
    return true;
}
function cellAlign(token) {
    const match = /text-align:\s*(left|center|right)/.exec(token.attrGet('style') ?? '');
    return match ? match[1] : null;
}
/** Plain text of an image's description, as a renderer puts it into the alt attribute. */
function altText(token) {
    return (token.children ?? []).map((child) => (child.type === 'image' ? altText(child) : child.content)).join('');
}
/** Markdown → document for the editor's schema. */
export function createNoteParser(schema) {
    const parser = new MarkdownParser(schema, createNoteTokenizer(), {
        blockquote: { block: 'blockquote' },
        paragraph: { block: 'paragraph' },
        list_item: { block: 'listItem' },
        task_item: { block: 'taskItem', getAttrs: (token) => ({ checked: Boolean(token.meta?.checked) }) },
        bullet_list: { block: 'bulletList', getAttrs: (token, tokens, i) => ({ tight: isTight(tokens, i), bullet: token.markup || '-' }) },
        task_list: { block: 'taskList', getAttrs: (token, tokens, i) => ({ tight: isTight(tokens, i), bullet: token.markup || '-' }) },
        ordered_list: {
            block: 'orderedList',
            getAttrs: (token, tokens, i) => ({
                start: Number(token.attrGet('start') ?? 1),
                tight: isTight(tokens, i),
                delimiter: token.markup || '.',
            }),
        },
        heading: { block: 'heading', getAttrs: (token) => ({ level: Number(token.tag.slice(1)) }) },
        code_block: { block: 'codeBlock', noCloseToken: true },
        fence: { block: 'codeBlock', getAttrs: (token) => ({ language: token.info || null }), noCloseToken: true },
        html_block: { block: 'rawBlock', noCloseToken: true },
        raw_definitions: { block: 'rawBlock', noCloseToken: true },
        hr: { node: 'horizontalRule' },
        table: { block: 'table' },
        thead: { ignore: true },
        tbody: { ignore: true },
        tr: { block: 'tableRow' },
        th: { block: 'tableHeader', getAttrs: (token) => ({ align: cellAlign(token) }) },
        td: { block: 'tableCell', getAttrs: (token) => ({ align: cellAlign(token) }) },
        image: {
            node: 'markdownImage',
            getAttrs: (token) => ({ src: token.attrGet('src') ?? '', alt: altText(token), title: token.attrGet('title') || null }),
        },
        hardbreak: { node: 'hardBreak' },
        em: { mark: 'italic' },
        strong: { mark: 'bold' },
        s: { mark: 'strike' },
        link: { mark: 'link', getAttrs: (token) => ({ href: token.attrGet('href'), title: token.attrGet('title') || null }) },
        code_inline: { mark: 'code', noCloseToken: true },
        raw_source: { mark: 'rawSource' },
    });
    return (markdown) => parser.parse(markdown);
}
