/**
 * A complete document that holds only the printed kit, with the page's style sheets and the root
 * attributes its print styles read (language, theme, `data-printing="kit"`): what a browser
 * prints of the page, for a host that prints whole documents. Nothing of the page's scripts goes
 * along. Texts are copied as nodes, so the words and names need no escaping by hand.
 */
export function kitPrintDocument(sheet: Element, title: string, page: Document = document): string {
  const printed = page.implementation.createHTMLDocument()
  const root = printed.documentElement
  for (const { name, value } of Array.from(page.documentElement.attributes)) root.setAttribute(name, value)
  root.setAttribute('data-printing', 'kit')
  const charset = printed.createElement('meta')
  charset.setAttribute('charset', 'utf-8')
  const name = printed.createElement('title')
  name.textContent = title
  printed.head.append(charset, name)
  for (const style of Array.from(page.head.querySelectorAll('link[rel~="stylesheet"], style'))) {
    printed.head.append(printed.importNode(style, true))
  }
  printed.body.append(printed.importNode(sheet, true))
  return `<!DOCTYPE html>${root.outerHTML}`
}
