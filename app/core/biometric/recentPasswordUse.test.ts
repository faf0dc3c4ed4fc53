import { describe, expect, it } from 'vitest'
import { isRecentPasswordUse, PASSWORD_USE_WINDOW_MS } from './recentPasswordUse'

const NOW = 1_750_000_000_000
const BOOT_SECONDS = (NOW - 3_600_000) / 1000

describe('a recent use of the master password', () => {
  it.each([
    ['nothing recorded', null, BOOT_SECONDS, false],
    ['no boot time reported', NOW - 1000, null, false],
    ['a time in the future', NOW + 1000, BOOT_SECONDS, false],
    ['before the last boot', NOW - 7_200_000, BOOT_SECONDS, false],
    ['exactly at the boot', BOOT_SECONDS * 1000, BOOT_SECONDS, false],
    ['after the boot, a minute ago', NOW - 60_000, BOOT_SECONDS, true],
    ['just under 14 days ago', NOW - PASSWORD_USE_WINDOW_MS + 1, 0, true],
    ['exactly 14 days ago', NOW - PASSWORD_USE_WINDOW_MS, 0, false],
    ['15 days ago', NOW - 15 * 86_400_000, 0, false],
  ])('%s', (_case, at, bootTime, recent) => {
    expect(isRecentPasswordUse(at, bootTime, NOW)).toBe(recent)
  })
})
