import './kitIcon.css'
import { iconNode } from './icons'

const SVG = 'http://www.w3.org/2000/svg'

/**
 * The symbol `name` as an SVG element, as `KitIcon` draws it: for code that builds its elements
 * itself (the list's rows), where a component per symbol costs more than the symbol.
 */
export function iconElement(name: string, size: number, label?: string): SVGSVGElement {
  const svg = document.createElementNS(SVG, 'svg')
  const attributes: Record<string, string> = {
    class: 'kit-icon',
    width: String(size),
    height: String(size),
    viewBox: '0 0 24 24',
    fill: 'none',
    stroke: 'currentColor',
    'stroke-width': '2',
    'stroke-linecap': 'round',
    'stroke-linejoin': 'round',
    focusable: 'false',
    ...(label ? { role: 'img', 'aria-label': label } : { 'aria-hidden': 'true' }),
  }
  for (const [attribute, value] of Object.entries(attributes)) svg.setAttribute(attribute, value)
  for (const [tag, partAttributes] of iconNode(name) ?? []) {
    const part = document.createElementNS(SVG, tag)
    for (const [key, value] of Object.entries(partAttributes)) part.setAttribute(key, String(value))
    svg.append(part)
  }
  return svg
}
