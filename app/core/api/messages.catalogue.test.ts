import { afterEach, describe, expect, it } from 'vitest'
import { resetLocaleState, setLocale } from '@/i18n/localeState'
import type { AppLocale } from '@/i18n/locale'
import { ApiError } from './apiError'
import { fieldMessages, messageFor } from './messages'

// The message rules against the shipped catalogues: plural forms, positional values and fallbacks.
afterEach(() => resetLocaleState())

const rateLimited = (retryAfter?: number) => new ApiError({ code: 'rate_limited', status: 429, message: 'raw', retryAfter })

describe('messages from the shipped catalogues', () => {
  it.each<[AppLocale, unknown, string]>([
    ['de', rateLimited(7), 'Zu viele Versuche. Bitte warte 7 Sekunden.'],
    ['en', rateLimited(1), 'Too many attempts. Please wait one second.'],
    ['de', rateLimited(), 'Zu viele Versuche. Bitte warte kurz.'],
    ['en', new ApiError({ code: 'network_error', status: 0, message: 'raw' }), 'No connection to the server.'],
    ['de', { code: 'unlock_blocked', seconds: 12 }, 'Zu viele Versuche. Warte 12 Sekunden.'],
    ['en', 'not an error', 'Something went wrong. Please try again.'],
  ])('%s: %o', (locale, error, expected) => {
    setLocale(locale, { persist: false })
    expect(messageFor(error)).toBe(expected)
  })

  it.each<[AppLocale, number, string]>([
    ['en', 1, 'Please enter at most 1 character.'],
    ['en', 100, 'Please enter at most 100 characters.'],
    ['de', 100, 'Bitte gib höchstens 100 Zeichen ein.'],
  ])('%s: validation.max with %i', (locale, max, expected) => {
    setLocale(locale, { persist: false })
    const error = new ApiError({ code: 'validation_failed', status: 422, message: 'raw', details: { rules: { title: [{ rule: 'max', params: [max] }] } } })
    expect(fieldMessages(error)).toEqual({ title: expected })
  })

  it.each<AppLocale>(['de', 'en', 'pt-BR', 'es'])('%s has a text for every code the page raises itself', (locale) => {
    setLocale(locale, { persist: false })
    for (const code of ['network_error', 'invalid_response', 'server_error', 'unauthenticated', 'offline', 'locked', 'wrong_password', 'not_allowed', 'not_found', 'rotation_failed']) {
      expect(messageFor({ code })).not.toBe(messageFor(null))
    }
  })
})
