import { describe, expect, it } from 'vitest'
import { extractInvitationToken } from './extractInvitationToken'

const TOKEN = 'Q3xV_9-kLm2pZr8TnYw4bHc6dJf1gKs5aEo7uIq0XyA'

describe('extractInvitationToken', () => {
  it.each([
    ['a full link', `https://vault.example/einladung/${TOKEN}`],
    ['a full link with query and fragment', `https://vault.example:8443/einladung/${TOKEN}?utm=mail#top`],
    ['a link with a trailing slash', `https://vault.example/einladung/${TOKEN}/`],
    ['the desktop link', `coffermaster://einladung/${TOKEN}`],
    ['the fragment form of the path', `https://vault.example/einladung/#${TOKEN}`],
    ['a text ending in #<token>', `Dein Einladungscode: #${TOKEN}`],
    ['a text ending in #<token> and white space', `siehe https://x/y#${TOKEN} \n`],
    ['the bare token', TOKEN],
    ['the bare token with white space', `  \t${TOKEN}\n`],
    ['a link inside a sentence', `Öffne https://vault.example/einladung/${TOKEN} im Browser.`],
  ])('finds the token in %s', (_, text) => {
    expect(extractInvitationToken(text)).toBe(TOKEN)
  })

  it.each([
    ['an empty text', '', ''],
    ['white space only', ' \n\t ', ''],
    ['a link without token', 'https://vault.example/einladung/', ''],
    ['any other path: the last segment', 'https://vault.example/irgendwas/abc', 'abc'],
    ['a typed token with foreign characters, kept as it is', 'ab%c+d', 'ab%c+d'],
  ])('%s gives %j', (_, text, expected) => {
    expect(extractInvitationToken(text)).toBe(expected)
  })
})
