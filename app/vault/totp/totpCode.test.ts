import { describe, expect, it } from 'vitest'
import type { TotpAlgorithm } from '../records/entryRecord'
import { Base32Error, decodeBase32 } from './base32'
import { computeTotp, groupTotpCode } from './totpCode'

/** The RFC 6238 test keys: the ASCII digits "1234567890" repeated to 20, 32 and 64 bytes, in Base32. */
const secrets: Record<TotpAlgorithm, string> = {
  SHA1: 'GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ',
  SHA256: 'GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZA',
  SHA512: 'GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNA',
}

describe('one-time codes', () => {
  it.each<[number, TotpAlgorithm, string]>([
    [59, 'SHA1', '94287082'],
    [59, 'SHA256', '46119246'],
    [59, 'SHA512', '90693936'],
    [1111111109, 'SHA1', '07081804'],
    [1111111109, 'SHA256', '68084774'],
    [1111111109, 'SHA512', '25091201'],
    [1111111111, 'SHA1', '14050471'],
    [1234567890, 'SHA256', '91819424'],
    [2000000000, 'SHA512', '38618901'],
    [20000000000, 'SHA1', '65353130'],
    [20000000000, 'SHA256', '77737706'],
    [20000000000, 'SHA512', '47863826'],
  ])('RFC 6238 at %i s with %s gives %s', async (time, algorithm, code) => {
    const result = await computeTotp({ secret: secrets[algorithm], algorithm, digits: 8, period: 30 }, time * 1000)
    expect(result.code).toBe(code)
  })

  it('gives the same 6-digit code for a secret typed with blanks, dashes, padding and lower case', async () => {
    const bare = await computeTotp({ secret: 'JBSWY3DPEHPK3PXP', algorithm: 'SHA1', digits: 6, period: 30 }, 1_700_000_000_000)
    const typed = await computeTotp({ secret: 'jbsw y3dp-ehpk 3pxp==', algorithm: 'SHA1', digits: 6, period: 30 }, 1_700_000_000_000)
    expect(typed).toEqual(bare)
    expect(bare.code).toMatch(/^\d{6}$/)
  })

  it.each([
    [29_500, 30, 1],
    [30_000, 30, 30],
    [0, 30, 30],
    [44_999, 15, 1],
  ])('at %i ms with period %i shows %i seconds', async (now, period, seconds) => {
    const result = await computeTotp({ secret: 'JBSWY3DPEHPK3PXP', algorithm: 'SHA1', digits: 6, period }, now)
    expect(result.secondsRemaining).toBe(seconds)
  })

  it('rejects characters outside the Base32 alphabet', async () => {
    expect(() => decodeBase32('JBSWY3DPEHPK3PX1')).toThrow(Base32Error)
    await expect(computeTotp({ secret: 'ABC!', algorithm: 'SHA1', digits: 6, period: 30 }, 0)).rejects.toThrow(
      'Ungültiges Base32-Zeichen',
    )
  })

  it('decodes Base32 and drops leftover bits', () => {
    expect([...decodeBase32('MZXW6YTBOI')]).toEqual([...new TextEncoder().encode('foobar')])
    expect([...decodeBase32('MY')]).toEqual([0x66])
  })

  it.each([
    ['123456', ['123', '456']],
    ['12345678', ['1234', '5678']],
  ])('groups %s for display', (code, groups) => {
    expect(groupTotpCode(code)).toEqual(groups)
  })
})
