const FENCE_OPEN = /^[ \t]*(`{3,}|~{3,})/;
/**
 * The form of every text the visual mode hands out: "\n" line breaks; outside fenced code, runs of
 * blank lines shrink to one; no blank lines at the start or the end.
 */
export function normaliseMarkdown(markdown) {
    const lines = markdown.replace(/\r\n?/g, '\n').split('\n');
    const out = [];
    let fence = null;
    for (const line of lines) {
        const blank = line.trim() === '';
        if (fence) {
            const close = new RegExp(`^[ \\t]*\\${fence.char}{${fence.length},}`).exec(line);
            if (close)
                fence = null;
            out.push(line);
            continue;
        }
        const open = FENCE_OPEN.exec(line);
        if (open)
            fence = { char: open[1][0], length: 3 };
        if (blank && (out.length === 0 || out[out.length - 1].trim() === ''))
            continue;
        out.push(blank ? '' : line);
    }
    while (out.length > 0 && out[out.length - 1].trim() === '')
        out.pop();
    return out.join('\n');
}
