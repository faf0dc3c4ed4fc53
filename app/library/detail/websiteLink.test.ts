import { describe, expect, it } from 'vitest'
import { websiteLabel, websiteLink } from './websiteLink'

describe('website links', () => {
  it.each([
    ['https://bank.example/login', { href: 'https://bank.example/login', text: 'bank.example/login' }],
    ['http://router.local', { href: 'http://router.local', text: 'router.local' }],
    ['HTTP://Example.ORG', { href: 'HTTP://Example.ORG', text: 'Example.ORG' }],
    ['HttpS://mixed.example', { href: 'HttpS://mixed.example', text: 'mixed.example' }],
    ['bank.example', null],
    ['www.bank.example/https://', null],
    ['javascript:alert(1)', null],
    ['JavaScript://%0aalert(1)', null],
    ['ftp://files.example', null],
    ['data:text/html,<b>x</b>', null],
    ['https:/one-slash.example', null],
    [' https://leading-blank.example', null],
  ])('%j', (address, expected) => {
    expect(websiteLink(address)).toEqual(expected)
  })

  it.each([
    [0, 1, 'Website'],
    [0, 2, 'Website 1'],
    [1, 2, 'Website 2'],
  ])('row %i of %i is labelled %s', (index, count, label) => {
    expect(websiteLabel('Website', index, count)).toBe(label)
  })
})
