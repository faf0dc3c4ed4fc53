import { afterEach, beforeAll, describe, expect, it } from 'vitest'
import { i18n } from '@/i18n/i18n'
import { resetLocaleState, setLocale } from '@/i18n/localeState'
import { ApiError } from './apiError'
import { codeMessage, fieldMessages, messageFor } from './messages'

beforeAll(() => {
  i18n.global.setLocaleMessage('de', {
    errors: {
      generic: 'Es ist ein Fehler aufgetreten.',
      code: {
        network_error: 'Keine Verbindung zum Server.',
        rate_limited: 'Zu viele Versuche. Bitte warte kurz.',
        rate_limited_wait: 'Bitte warte eine Sekunde. | Bitte warte {n} Sekunden.',
        unlock_blocked: 'Warte eine Sekunde. | Warte {n} Sekunden.',
        item_conflict: 'Geändert.',
        item_deleted: 'Gelöscht.',
        validation_failed: 'Bitte prüfe deine Eingaben.',
        only_german: 'Nur deutsch.',
      },
      fields: { generic: 'Ungültig.', email: 'E-Mail ungültig.' },
    },
    validation: { max: 'Höchstens {0} Zeichen. | Höchstens {0} Zeichen!', required: 'Pflichtfeld.' },
  })
  i18n.global.setLocaleMessage('en', { errors: { code: { network_error: 'No connection to the server.' } } })
  i18n.global.setLocaleMessage('es', {})
})

afterEach(() => resetLocaleState())

const apiError = (code: string, extra: Partial<ConstructorParameters<typeof ApiError>[0]> = {}) =>
  new ApiError({ code, status: 400, message: 'raw server text', ...extra })

describe('messageFor', () => {
  it.each<[string, unknown, string]>([
    ['a text', 'boom', 'Es ist ein Fehler aufgetreten.'],
    ['null', null, 'Es ist ein Fehler aufgetreten.'],
    ['an ApiError with a known code', apiError('network_error'), 'Keine Verbindung zum Server.'],
    ['an unknown code', apiError('teapot'), 'Es ist ein Fehler aufgetreten.'],
    ['rate_limited with retryAfter', apiError('rate_limited', { retryAfter: 2.2 }), 'Bitte warte 3 Sekunden.'],
    ['rate_limited with one second', apiError('rate_limited', { retryAfter: 1 }), 'Bitte warte eine Sekunde.'],
    ['rate_limited without waiting time', apiError('rate_limited'), 'Zu viele Versuche. Bitte warte kurz.'],
    ['an unlock block with seconds', { code: 'unlock_blocked', seconds: 30 }, 'Warte 30 Sekunden.'],
    ['seconds that are not numbers', { code: 'unlock_blocked', seconds: '30' }, 'Warte eine Sekunde.'],
    ['the waiting code itself', { code: 'rate_limited_wait' }, 'Es ist ein Fehler aufgetreten.'],
    ['a conflict on a deleted entry', { name: 'ItemConflictError', code: 'x', deleted: true }, 'Gelöscht.'],
    ['a conflict on a changed entry', { name: 'ItemConflictError', deleted: false }, 'Geändert.'],
    ['an invalid record', { name: 'PayloadValidationError', code: 'ignored' }, 'Bitte prüfe deine Eingaben.'],
    ['a plain Error', new Error('secret detail'), 'Es ist ein Fehler aufgetreten.'],
  ])('%s', (_label, error, expected) => {
    expect(messageFor(error)).toBe(expected)
  })

  it('speaks the current language and falls back to German', () => {
    setLocale('en', { persist: false })
    expect(messageFor(apiError('network_error'))).toBe('No connection to the server.')
    setLocale('es', { persist: false })
    expect(messageFor(apiError('only_german'))).toBe('Nur deutsch.')
  })
})

describe('codeMessage', () => {
  it.each<[string, object, string | null]>([
    ['network_error', {}, 'Keine Verbindung zum Server.'],
    ['rate_limited', { seconds: 5, retryAfter: 9 }, 'Bitte warte 5 Sekunden.'],
    ['rate_limited', { seconds: 0 }, 'Zu viele Versuche. Bitte warte kurz.'],
    ['unlock_blocked', {}, 'Warte eine Sekunde.'],
    ['rate_limited_wait', { seconds: 4 }, null],
    ['no_such_code', {}, null],
  ])('%s %o → %s', (code, wait, expected) => {
    expect(codeMessage(code, wait)).toBe(expected)
  })
})

describe('fieldMessages', () => {
  it('takes the first rule per field, then the fields without a rule', () => {
    const error = apiError('validation_failed', {
      details: {
        rules: {
          title: [{ rule: 'max', params: [1] }, { rule: 'required' }],
          notes: [{ rule: 'max', params: [200] }],
          name: [{ rule: 'required', params: [] }],
          payload: [{ rule: 'envelope' }],
          id: [{ rule: 'lowercase_uuid' }],
          tags: [{ rule: 'no_message_for_this' }],
          odd: 'not a list',
        },
        fields: { title: true, email: true, color: true },
      },
    })
    expect(fieldMessages(error)).toEqual({
      title: 'Höchstens 1 Zeichen.',
      notes: 'Höchstens 200 Zeichen!',
      name: 'Pflichtfeld.',
      payload: 'Es ist ein Fehler aufgetreten.',
      id: 'Es ist ein Fehler aufgetreten.',
      tags: 'Es ist ein Fehler aufgetreten.',
      odd: 'Es ist ein Fehler aufgetreten.',
      email: 'E-Mail ungültig.',
      color: 'Ungültig.',
    })
  })

  it.each<[string, unknown, Record<string, string>]>([
    ['a plain fields member', { fields: { email: 1 } }, { email: 'E-Mail ungültig.' }],
    ['a field named like an object member', { fields: { constructor: 1 } }, { constructor: 'Ungültig.' }],
    ['no details', apiError('x'), {}],
    ['not an object', 'x', {}],
  ])('%s', (_label, error, expected) => {
    expect(fieldMessages(error)).toEqual(expected)
  })
})
