import StarterKit from '@tiptap/starter-kit';
import { Code } from '@tiptap/extension-code';
import { BulletList, ListItem, OrderedList, TaskItem, TaskList } from '@tiptap/extension-list';
import { Table, TableCell, TableHeader, TableRow } from '@tiptap/extension-table';
import { Placeholder } from '@tiptap/extensions';
import { isAllowedLink, linkScheme } from './links';
import { MarkdownImage, RawBlock, RawSource } from './rawNodes';
// Markdown facts the document keeps so writing it out gives the same lists back.
const TightList = { tight: { default: true, rendered: false } };
const NoteBulletList = BulletList.extend({
    addAttributes: () => ({ ...TightList, bullet: { default: '-', rendered: false } }),
});
const NoteOrderedList = OrderedList.extend({
    addAttributes() {
        return { ...this.parent?.(), ...TightList, delimiter: { default: '.', rendered: false } };
    },
});
const NoteTaskList = TaskList.extend({
    addAttributes: () => ({ ...TightList, bullet: { default: '-', rendered: false } }),
});
// A list item may start with any block ("- # Title", "- ```"), as Markdown allows.
const NoteListItem = ListItem.extend({ content: 'block+' });
// Code coexists with emphasis and links ("[`x`](…)"), and is written innermost.
const NoteCode = Code.extend({ priority: 45, excludes: 'code rawSource' });
export function noteExtensions(options = {}) {
    const taskLabel = options.taskLabel ?? ((text) => text);
    return [
        StarterKit.configure({
            underline: false,
            trailingNode: false,
            code: false,
            bulletList: false,
            orderedList: false,
            listItem: false,
            heading: { levels: [1, 2, 3, 4, 5, 6] },
            link: {
                openOnClick: false,
                enableClickSelection: true,
                autolink: true,
                linkOnPaste: true,
                defaultProtocol: 'https',
                protocols: ['mailto', 'tel'],
                HTMLAttributes: { rel: 'noopener noreferrer nofollow', target: '_blank' },
                isAllowedUri: (url) => isAllowedLink(url),
                // Typed addresses become links only for the allowed schemes (a bare host gets https).
                shouldAutoLink: (url) => (linkScheme(url) === null ? /\.[A-Za-z]/.test(url) : isAllowedLink(url)),
            },
        }),
        NoteCode,
        NoteBulletList,
        NoteOrderedList,
        NoteListItem,
        NoteTaskList,
        TaskItem.configure({ nested: true, a11y: { checkboxLabel: (node) => taskLabel(node.textContent) } }),
        Table.configure({ resizable: false }),
        TableRow,
        TableHeader,
        TableCell,
        RawBlock,
        RawSource,
        MarkdownImage,
        Placeholder.configure({ placeholder: options.placeholder ?? '' }),
    ];
}
