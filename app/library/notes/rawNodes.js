import { Mark, Node, mergeAttributes } from '@tiptap/core';
/** Block source the visual mode cannot edit (HTML blocks, footnote and reference definitions),
 * shown as preformatted text and written back unchanged. */
export const RawBlock = Node.create({
    name: 'rawBlock',
    group: 'block',
    content: 'text*',
    marks: '',
    code: true,
    defining: true,
    parseHTML: () => [{ tag: 'pre[data-raw-block]', preserveWhitespace: 'full' }],
    renderHTML: ({ HTMLAttributes }) => ['pre', mergeAttributes(HTMLAttributes, { 'data-raw-block': '', class: 'note-raw-block' }), ['code', 0]],
    addKeyboardShortcuts() {
        return {
            // An emptied raw block becomes an ordinary paragraph again.
            Backspace: ({ editor }) => {
                const { $from, empty } = editor.state.selection;
                if (!empty || $from.parent.type.name !== this.name || $from.parent.content.size > 0)
                    return false;
                return editor.commands.setNode('paragraph');
            },
        };
    },
});
/** Inline source kept verbatim (character references, HTML tags, reference links, footnote
 * references); behaves like code. */
export const RawSource = Mark.create({
    name: 'rawSource',
    priority: 40,
    // Coexists with emphasis and links around it, like code does in Markdown.
    excludes: 'code rawSource',
    code: true,
    inclusive: false,
    parseHTML: () => [{ tag: 'code[data-raw-source]' }],
    renderHTML: ({ HTMLAttributes }) => ['code', mergeAttributes(HTMLAttributes, { 'data-raw-source': '', class: 'note-raw-source' }), 0],
});
/** An image reference, never loaded: a placeholder with the alt text (or the source), the source
 * as its tooltip. */
export const MarkdownImage = Node.create({
    name: 'markdownImage',
    group: 'inline',
    inline: true,
    atom: true,
    selectable: true,
    addAttributes: () => ({
        src: { default: '' },
        alt: { default: '' },
        title: { default: null },
    }),
    parseHTML: () => [
        {
            tag: 'span[data-markdown-image]',
            getAttrs: (element) => ({
                src: element.getAttribute('data-src') ?? '',
                alt: element.getAttribute('data-alt') ?? '',
                title: element.getAttribute('data-title'),
            }),
        },
    ],
    renderHTML: ({ node }) => {
        const { src, alt, title } = node.attrs;
        return [
            'span',
            {
                'data-markdown-image': '',
                'data-src': src,
                'data-alt': alt,
                'data-title': title,
                class: 'note-image',
                title: src,
            },
            alt || src,
        ];
    },
    renderText: ({ node }) => String(node.attrs.alt || node.attrs.src),
});
