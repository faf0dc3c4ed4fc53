import './entryTile.css'
import { iconElement } from '@/kit/iconElement'
import type { TileDescription } from './tileRule'

const SVG = 'http://www.w3.org/2000/svg'

/** What tells two tiles apart on screen: equal keys draw equal tiles. */
export function tileKey(tile: TileDescription): string {
  const content = tile.kind === 'brand' ? tile.path : tile.kind === 'icon' ? tile.icon : tile.letter
  return `${tile.kind}|${tile.background}|${tile.foreground}|${tile.border ?? ''}|${content}`
}

/** A list-size tile as `EntryTile` draws it, for rows built without components. */
export function tileElement(tile: TileDescription): HTMLElement {
  const element = document.createElement('span')
  element.className = `entry-tile entry-tile--list${tile.border ? ' entry-tile--outlined' : ''}`
  element.style.background = tile.background
  element.style.color = tile.foreground
  element.style.setProperty('--tile-border', tile.border ?? 'transparent')
  element.setAttribute('aria-hidden', 'true')
  element.dataset.kind = tile.kind
  if (tile.kind === 'brand') {
    const svg = document.createElementNS(SVG, 'svg')
    svg.setAttribute('class', 'entry-tile__brand')
    svg.setAttribute('viewBox', '0 0 24 24')
    svg.setAttribute('aria-hidden', 'true')
    svg.setAttribute('focusable', 'false')
    const path = document.createElementNS(SVG, 'path')
    path.setAttribute('d', tile.path)
    path.setAttribute('fill', 'currentColor')
    svg.append(path)
    element.append(svg)
  } else if (tile.kind === 'icon') {
    element.append(iconElement(tile.icon, 18))
  } else {
    const letter = document.createElement('span')
    letter.className = 'entry-tile__letter'
    letter.textContent = tile.letter
    element.append(letter)
  }
  return element
}
