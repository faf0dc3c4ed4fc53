import { codePointLength } from '@/vault/health/textMeasures'

export const NAME_MAX_LENGTH = 100

// Deliberately loose: the server decides what it accepts; this only catches obvious typing slips.
const EMAIL_SHAPE = /^[^\s@]+@[^\s@]+\.[^\s@]+$/u
const NAME_SEPARATORS = /[._\-+\s]+/u

/** Something, "@", something, ".", something, none of it white space or a further "@". */
export function isEmailShaped(text: string): boolean {
  return EMAIL_SHAPE.test(text.trim())
}

/** A display name of 1 to 100 characters once trimmed, counted as the server counts them (code points). */
export function isValidName(name: string): boolean {
  const length = codePointLength(name.trim())
  return length >= 1 && length <= NAME_MAX_LENGTH
}

function capitalised(piece: string): string {
  const [first = '', ...rest] = piece
  return first.toUpperCase() + rest.join('').toLowerCase()
}

/** A name guessed from the local part: `first.second_third@x.org` gives "First Second Third". */
export function defaultNameFromEmail(address: string): string {
  const localPart = address.trim().split('@')[0] ?? ''
  return localPart.split(NAME_SEPARATORS).filter(Boolean).map(capitalised).join(' ')
}
