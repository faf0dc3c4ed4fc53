import { describe, expect, it } from 'vitest'
import { errorCodeOf } from '../testing/errorCode'
import { validateKdf } from './kdfParams'

const base = { algorithm: 'argon2id13', opslimit: 3, memlimit: 67108864 }

describe('kdf record', () => {
  it.each([
    ['the smallest memory', { memlimit: 8388608 }],
    ['the largest memory', { memlimit: 1073741824 }],
    ['one pass', { opslimit: 1 }],
    ['ten passes', { opslimit: 10 }],
  ])('accepts %s', (_, change) => {
    expect(validateKdf({ ...base, ...change })).toEqual({ ...base, ...change })
  })

  it.each([
    ['memory one byte too small', { memlimit: 8388607 }],
    ['memory one byte too large', { memlimit: 1073741825 }],
    ['memory not a multiple of 1024', { memlimit: 8388608 + 512 }],
    ['zero passes', { opslimit: 0 }],
    ['eleven passes', { opslimit: 11 }],
    ['a fractional pass count', { opslimit: 2.5 }],
    ['passes as text', { opslimit: '3' }],
    ['the algorithm without version digits', { algorithm: 'argon2id' }],
    ['no algorithm', { algorithm: undefined }],
  ])('rejects %s', (_, change) => {
    expect(errorCodeOf(() => validateKdf({ ...base, ...change }))).toBe('invalid_kdf')
  })

  it('rejects a missing record', () => {
    expect(errorCodeOf(() => validateKdf(null))).toBe('invalid_kdf')
  })
})
