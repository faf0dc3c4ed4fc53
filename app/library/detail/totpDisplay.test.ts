import { describe, expect, it } from 'vitest'
import { computeTotp } from '@/vault/totp'
import { RING_CIRCUMFERENCE, totpDisplay } from './totpDisplay'

const secret = { secret: 'JBSWY3DPEHPK3PXP', algorithm: 'SHA1', period: 30 } as const

describe('one-time code display', () => {
  it.each([
    ['123456', ['123', '456']],
    ['12345678', ['1234', '5678']],
  ])('shows %s in two groups', (code, groups) => {
    expect(totpDisplay({ code, secondsRemaining: 10 }, 30).groups).toEqual(groups)
  })

  it('at 29.5 s into a 30 s period shows 1 s, an almost closed ring, and marks it low', async () => {
    const code = await computeTotp({ ...secret, digits: 6 }, 30_000 * 1000 + 29_500)
    const display = totpDisplay(code, 30)
    expect(display.seconds).toBe(1)
    expect(display.arcOffset).toBeCloseTo((50.3 * 29) / 30, 10)
    expect(display.low).toBe(true)
  })

  it.each([
    [30, 30, 0, false],
    [15, 30, RING_CIRCUMFERENCE / 2, false],
    [6, 30, RING_CIRCUMFERENCE * 0.8, false],
    [5, 30, (RING_CIRCUMFERENCE * 25) / 30, true],
    [1, 60, (RING_CIRCUMFERENCE * 59) / 60, true],
  ])('%i s left of %i: offset %d, low %s', (seconds, period, offset, low) => {
    const display = totpDisplay({ code: '000000', secondsRemaining: seconds }, period)
    expect([display.arcOffset, display.low]).toEqual([expect.closeTo(offset, 10), low])
  })
})
