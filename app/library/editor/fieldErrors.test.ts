import { describe, expect, it } from 'vitest'
import { ApiError } from '@/core/api/apiError'
import { i18n } from '@/i18n/i18n'
import { buildEntryRecord } from '@/vault/records/buildEntryRecord'
import { PayloadValidationError } from '@/vault/records/payloadValidationError'
import { saveFailure } from './fieldErrors'

i18n.global.locale.value = 'de'

function refusal(draft: Parameters<typeof buildEntryRecord>[0]): unknown {
  try {
    buildEntryRecord(draft)
  } catch (error) {
    return error
  }
  throw new Error('expected a refusal')
}

describe('messages of a failed save', () => {
  it('puts every invalid field of the store at its field and leaves the banner empty', () => {
    const error = refusal({ type: 'password', title: ' ', totp: 'zu kurz', urls: Array.from({ length: 11 }, (_, n) => `site${n}.de`) })
    expect(saveFailure(error, { title: ' ' })).toEqual({
      fields: { title: 'Bitte gib einen Titel an.', totp: 'Der 2FA Schlüssel ist ungültig.', urls: 'Bitte prüfe die Website.' },
      general: null,
    })
  })

  it('says that a title is too long rather than asking for one', () => {
    const title = 'x'.repeat(201)
    expect(saveFailure(refusal({ type: 'note', title }), { title }).fields.title).toBe('Bitte gib höchstens 200 Zeichen ein.')
  })

  it('shows a field the editor has no place for in the banner, and the error text without any field', () => {
    expect(saveFailure(new PayloadValidationError({ color: 'x' }), { title: 'a' })).toEqual({ fields: {}, general: 'Bitte wähle eine der angebotenen Farben.' })
    const server = new ApiError({ code: 'payload_too_large', status: 413, message: 'too large' })
    expect(saveFailure(server, { title: 'a' })).toEqual({ fields: {}, general: 'Das ist zu groß, um es zu speichern.' })
  })
})
