import { describe, expect, it } from 'vitest'
import { PayloadValidationError } from './payloadValidationError'
import { parseTotp, totpMessages } from './totpSecret'

const secret = 'JBSWY3DPEHPK3PXP'

function messageOf(input: Parameters<typeof parseTotp>[0]): string | undefined {
  try {
    parseTotp(input)
  } catch (error) {
    expect(error).toBeInstanceOf(PayloadValidationError)
    expect(Object.keys((error as PayloadValidationError).fields)).toEqual(['totp'])
    return (error as PayloadValidationError).fields.totp
  }
  return undefined
}

describe('parseTotp', () => {
  it.each([
    ['nothing', undefined, null],
    ['null', null, null],
    ['blank text', '   ', null],
    ['a bare secret', secret, { secret, algorithm: 'SHA1', digits: 6, period: 30 }],
    ['lower case with blanks, hyphens and padding', ' jbsw y3dp-ehpk 3pxp== ', { secret, algorithm: 'SHA1', digits: 6, period: 30 }],
    [
      'an otpauth link with every parameter',
      `OTPAUTH://TOTP/Example:anna?secret=${secret}&issuer=Example&algorithm=sha256&digits=8&period=60`,
      { secret, algorithm: 'SHA256', digits: 8, period: 60 },
    ],
    ['an otpauth link with defaults', `otpauth://totp/x?secret=${secret.toLowerCase()}`, { secret, algorithm: 'SHA1', digits: 6, period: 30 }],
    ['a stored secret object', { secret, algorithm: 'SHA512', digits: 8, period: 15 }, { secret, algorithm: 'SHA512', digits: 8, period: 15 }],
  ])('reads %s', (_, input, expected) => {
    expect(parseTotp(input as Parameters<typeof parseTotp>[0])).toEqual(expected)
  })

  it.each([
    ['a 15-character secret', secret.slice(0, 15), totpMessages.secret],
    ['a secret with 1, 8 or 0', 'JBSWY3DPEHPK3PX1', totpMessages.secret],
    ['an hotp link', `otpauth://hotp/x?secret=${secret}&counter=1`, totpMessages.notTotp],
    ['an unparsable link', 'otpauth://[bad', totpMessages.badLink],
    ['a link without secret', 'otpauth://totp/x?digits=6', totpMessages.secret],
    ['an unknown algorithm', `otpauth://totp/x?secret=${secret}&algorithm=MD5`, totpMessages.algorithm],
    ['7 digits', `otpauth://totp/x?secret=${secret}&digits=7`, totpMessages.digits],
    ['a period of 10 seconds', `otpauth://totp/x?secret=${secret}&period=10`, totpMessages.period],
    ['a period of 121 seconds', `otpauth://totp/x?secret=${secret}&period=121`, totpMessages.period],
    ['a fractional period', `otpauth://totp/x?secret=${secret}&period=30.5`, totpMessages.period],
    ['an object without algorithm', { secret, digits: 6, period: 30 }, totpMessages.algorithm],
  ])('rejects %s', (_, input, message) => {
    expect(messageOf(input as Parameters<typeof parseTotp>[0])).toBe(message)
  })
})
