import { describe, expect, it } from 'vitest'
import type { HealthReport } from '@/vault/health/healthReport'
import { healthPageState } from './healthPageState'

const report = (total: number): HealthReport => ({ total, clean: total, score: total ? 100 : null, weak: [], reused: [], reusedCount: 0, old: [] })

describe('the health page state', () => {
  it.each([
    ['no report while a run goes on', null, true, true, 'computing'],
    ['no report while the vault is not ready', null, false, false, 'computing'],
    ['no report and nothing running', null, false, true, 'empty'],
    ['a report without candidates', report(0), false, true, 'empty'],
    ['a report while a newer run goes on', report(3), true, true, 'report'],
    ['a report', report(3), false, true, 'report'],
  ] as const)('%s: %s', (_, current, computing, ready, state) => {
    expect(healthPageState(current, computing, ready)).toBe(state)
  })
})
