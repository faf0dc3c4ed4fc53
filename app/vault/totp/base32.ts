const alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ234567'

export class Base32Error extends Error {
  override readonly name = 'Base32Error'

  constructor() {
    super('Ungültiges Base32-Zeichen')
  }
}

/** RFC 4648 Base32, forgiving about blanks, "=", "-" and case; leftover bits are dropped. */
export function decodeBase32(text: string): Uint8Array<ArrayBuffer> {
  const cleaned = text.replace(/[\s=-]/g, '').toUpperCase()
  const bytes: number[] = []
  let buffer = 0
  let bits = 0
  for (const character of cleaned) {
    const value = alphabet.indexOf(character)
    if (value < 0) throw new Base32Error()
    buffer = ((buffer << 5) | value) & 0xffff
    bits += 5
    if (bits >= 8) {
      bits -= 8
      bytes.push((buffer >> bits) & 0xff)
    }
  }
  return Uint8Array.from(bytes)
}
