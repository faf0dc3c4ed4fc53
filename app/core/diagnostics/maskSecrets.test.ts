import { describe, expect, it } from 'vitest'
import { maskSecrets } from './maskSecrets'

const TOKEN = 'AbCdEfGhIjKlMnOpQrStUvWxYz0123456789-_abcde'

describe('maskSecrets', () => {
  it.each([
    ['an invitation route', `route /einladung/${TOKEN}`, 'route /einladung/…'],
    ['a route in other case', `route /EINLADUNG/${TOKEN}`, 'route /EINLADUNG/…'],
    ['the web link form', `https://vault.example/einladung/#${TOKEN}`, 'https://vault.example/einladung/#…'],
    ['an API address with more after the token', `POST https://vault.example/api/v1/invitations/${TOKEN}/accept failed`, 'POST https://vault.example/api/v1/invitations/…/accept failed'],
    ['two in one text', `/einladung/${TOKEN} then /einladung/other`, '/einladung/… then /einladung/…'],
    ['the invitation screen without a token', 'route /einladung', 'route /einladung'],
    ['a query after the token', `/einladung/${TOKEN}?x=1`, '/einladung/…?x=1'],
    ['other routes', 'route /alle/3f2a1b0c-9d8e-4f70-a1b2-c3d4e5f60718', 'route /alle/3f2a1b0c-9d8e-4f70-a1b2-c3d4e5f60718'],
  ])('%s', (_label, text, expected) => {
    expect(maskSecrets(text)).toBe(expected)
  })
})
