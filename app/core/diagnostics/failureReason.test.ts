import { describe, expect, it } from 'vitest'
import { ApiError } from '@/core/api/apiError'
import { BiometricError } from '@/core/platform/bridgeErrors'
import { failureReason } from './failureReason'

describe('failureReason', () => {
  it.each<[string, unknown, string]>([
    ['a server error', new ApiError({ code: 'rate_limited', status: 429, message: 'secret detail' }), 'rate_limited/429'],
    ['a coded error', new BiometricError('cancelled'), 'cancelled'],
    ['a plain error', new TypeError('password was hunter2'), 'TypeError'],
    ['a text', 'boom', 'unknown'],
    ['nothing', null, 'unknown'],
  ])('%s → %s', (_label, error, expected) => {
    expect(failureReason(error)).toBe(expected)
  })
})
