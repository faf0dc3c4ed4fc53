/** How long a mailed code is valid, as the server tells the user in the mail. */
export const INVITATION_CODE_MINUTES = 15

/** The six digits of a typed code ("123 456", "123-456"), or null when it has another form. */
export function invitationCodeDigits(text: string): string | null {
  const digits = text.replace(/[\s-]/g, '')
  return /^[0-9]{6}$/.test(digits) ? digits : null
}

/** The address of an invitation screen: percent-encoded, since a typed token may hold anything. */
export function invitationPath(token: string): string {
  return `/einladung/${encodeURIComponent(token)}`
}
