import type { HealthReport } from '@/vault/health/healthReport'

export type HealthPageState = 'computing' | 'empty' | 'report'

/** What the page shows: a report once there is one; before that "checking" while a run goes on. */
export function healthPageState(report: HealthReport | null, computing: boolean, ready: boolean): HealthPageState {
  if (!report && (computing || !ready)) return 'computing'
  if (!report || report.total === 0) return 'empty'
  return 'report'
}

/** Findings shown before "show all": enough to act on, few enough to draw at once. */
export const FIRST_FINDINGS = 50
