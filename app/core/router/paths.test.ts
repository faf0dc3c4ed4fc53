import { describe, expect, it } from 'vitest'
import { isPublicPath, safeReturnPath } from './paths'

describe('isPublicPath', () => {
  it.each([
    ['/anmelden', true],
    ['/einladung', true],
    ['/einladung/abc', true],
    ['/server', true],
    ['/Einrichtung', true],
    ['/wiederherstellen/', true],
    ['/anmeldenx', false],
    ['/serverliste', false],
    ['/gesperrt', false],
    ['/alle', false],
    ['/', false],
  ])('%s → %s', (path, expected) => {
    expect(isPublicPath(path)).toBe(expected)
  })
})

describe('safeReturnPath', () => {
  it.each<[unknown, string]>([
    ['/collection/abc', '/collection/abc'],
    ['/favoriten?q=x', '/favoriten?q=x'],
    ['/alle/123', '/alle/123'],
    ['//evil', '/alle'],
    ['/\\x', '/alle'],
    ['https://evil.example/alle', '/alle'],
    ['javascript:alert(1)', '/alle'],
    ['alle', '/alle'],
    ['/anmelden?a=1', '/alle'],
    ['/einladung/t', '/alle'],
    ['/gesperrt', '/alle'],
    ['/gesperrt?weiter=/alle', '/alle'],
    ['/server', '/alle'],
    [undefined, '/alle'],
    [['/favoriten'], '/alle'],
    ['', '/alle'],
  ])('%j → %s', (target, expected) => {
    expect(safeReturnPath(target)).toBe(expected)
  })

  it('uses the given fallback', () => {
    expect(safeReturnPath('//evil', '/favoriten')).toBe('/favoriten')
  })
})
