import { describe, expect, it } from 'vitest'
import { isAllowedLink, normaliseLinkInput } from './links'

describe('normaliseLinkInput', () => {
  it.each([
    ['', { ok: true, href: '' }],
    ['   ', { ok: true, href: '' }],
    ['  https://example.com/a  ', { ok: true, href: 'https://example.com/a' }],
    ['HTTP://Example.com', { ok: true, href: 'HTTP://Example.com' }],
    ['example.com/path', { ok: true, href: 'https://example.com/path' }],
    ['max@example.com', { ok: true, href: 'mailto:max@example.com' }],
    ['mailto:max@example.com', { ok: true, href: 'mailto:max@example.com' }],
    ['tel:+49301234', { ok: true, href: 'tel:+49301234' }],
    ['max @example.com', { ok: true, href: 'https://max @example.com' }],
    ['javascript:alert(1)', { ok: false, href: 'javascript:alert(1)' }],
    ['data:text/html,<b>x</b>', { ok: false, href: 'data:text/html,<b>x</b>' }],
    ['ftp://files.example.com', { ok: false, href: 'ftp://files.example.com' }],
    ['localhost:8080', { ok: false, href: 'localhost:8080' }],
  ])('%j', (input, expected) => {
    expect(normaliseLinkInput(input)).toEqual(expected)
  })

  it.each([
    ['https://a.example', true],
    ['mailto:a@b.c', true],
    ['TEL:123', true],
    ['/relative/path', false],
    [' javascript:x', false],
    ['vbscript:x', false],
  ])('isAllowedLink(%j) is %s', (href, allowed) => {
    expect(isAllowedLink(href)).toBe(allowed)
  })
})
