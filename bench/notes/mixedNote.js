/** About `size` characters of mixed Markdown: headings, paragraphs with marks and links, lists,
 * task lists, tables, code, quotes and the raw constructs a note may hold. */
export function mixedNote(size) {
    const sections = [];
    for (let i = 0; sections.join('\n\n').length < size; i++) {
        sections.push([
            `## Abschnitt ${i + 1}`,
            `Ein Absatz mit **fettem**, *kursivem* und ~~gestrichenem~~ Text, \`Code\` und einem [Link](https://example.com/${i}). Dazu &amp; ein <kbd>Tag</kbd> und ein Verweis[^${i}].`,
            `- Punkt eins\n- Punkt zwei mit **Betonung**\n  - eingerückt`,
            `- [ ] offene Aufgabe ${i}\n- [x] erledigte Aufgabe`,
            `| Spalte | Wert | Notiz |\n| :-- | --: | :-: |\n| a${i} | ${i * 3} | x |\n| b | ${i * 7} | y |`,
            '```ts\nconst wert = ' + i + '\nconsole.log(wert)\n```',
            `> Ein Zitat über zwei\n> Zeilen ${i}.`,
            `[^${i}]: Fußnote ${i}.`,
        ].join('\n\n'));
    }
    return sections.join('\n\n').slice(0, size);
}
