// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest'
import { kitPrintDocument } from './kitPrintDocument'

// A page as the shell serves it; parsed, not loaded, so nothing of it is fetched or run.
const page = new DOMParser().parseFromString(
  `<!DOCTYPE html><html lang="es" data-theme="dunkel" data-mode="system"><head>
    <meta http-equiv="Content-Security-Policy" content="default-src 'self'">
    <title>Einrichtung · Coffermaster</title>
    <script type="module" src="/assets/index-1.js"></script>
    <link rel="stylesheet" href="data:text/css,p{}"><link rel="modulepreload" href="/assets/x.js">
    <style>.kit-sheet { color: black }</style>
  </head><body><div id="app"><input value="geheim"></div>
    <section class="kit-sheet"><dl><dt>Name</dt><dd>&lt;b&gt;Zoë&lt;/b&gt; &amp; Co</dd></dl><p class="kit-sheet__words">abandon ability</p></section>
  </body></html>`,
  'text/html',
)

describe('the printed kit as a document of its own', () => {
  const printed = new DOMParser().parseFromString(kitPrintDocument(page.querySelector('.kit-sheet')!, 'Coffermaster Notfallkit', page), 'text/html')

  it('holds the sheet alone, with its texts as they are', () => {
    expect([...printed.body.children].map((child) => child.className)).toEqual(['kit-sheet'])
    expect(printed.querySelector('dd')!.textContent).toBe('<b>Zoë</b> & Co')
    expect(printed.querySelector('dd b')).toBeNull()
    expect(printed.body.textContent).not.toContain('geheim')
  })

  it('keeps the style sheets and the attributes the print styles read, and no script', () => {
    const root = printed.documentElement
    expect([root.lang, root.dataset.theme, root.dataset.mode, root.dataset.printing]).toEqual(['es', 'dunkel', 'system', 'kit'])
    expect(printed.title).toBe('Coffermaster Notfallkit')
    expect(printed.querySelector('meta[charset]')?.getAttribute('charset')).toBe('utf-8')
    expect([...printed.head.querySelectorAll('link, style')].map((node) => node.getAttribute('href') ?? node.textContent)).toEqual([
      'data:text/css,p{}',
      '.kit-sheet { color: black }',
    ])
    expect(printed.querySelector('script')).toBeNull()
  })
})
