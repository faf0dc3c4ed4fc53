import { describe, expect, it } from 'vitest'
import { defaultNameFromEmail, isEmailShaped, isValidName } from './emailRules'

describe('e-mail shape', () => {
  it.each([
    ['anna@example.org', true],
    ['  anna@example.org  ', true],
    ['a.b+c@mail.example.co.uk', true],
    ['', false],
    ['anna', false],
    ['anna@example', false],
    ['@example.org', false],
    ['anna@.org', false],
    ['anna@example.', false],
    ['an na@example.org', false],
    ['anna@exa@mple.org', false],
  ])('%j → %s', (text, expected) => {
    expect(isEmailShaped(text)).toBe(expected)
  })
})

describe('default name from an e-mail address', () => {
  it.each([
    ['first.second_third@x.org', 'First Second Third'],
    ['first..second__-+third@x.org', 'First Second Third'],
    ['.first.@x.org', 'First'],
    ['ANNA-maria@x.org', 'Anna Maria'],
    ['élodie.ÖZTÜRK@x.org', 'Élodie Öztürk'],
    ['  max+tresor@x.org', 'Max Tresor'],
    ['...@x.org', ''],
  ])('%s → %j', (address, expected) => {
    expect(defaultNameFromEmail(address)).toBe(expected)
  })
})

describe('name rule', () => {
  it.each([
    ['Anna', true],
    ['  Anna  ', true],
    ['   ', false],
    ['', false],
    ['x'.repeat(100), true],
    ['x'.repeat(101), false],
    ['😀'.repeat(100), true],
  ])('%j → %s', (name, expected) => {
    expect(isValidName(name)).toBe(expected)
  })
})
