import { passwordStrength } from './passwordStrength'
import { isCandidate, type HealthEntry } from './healthEntry'
import { daysSince } from './textMeasures'

export interface HealthFinding {
  id: string
  collectionId: string
  title: string
  username: string | null
  urls: string[]
  color?: string
  icon?: string
}

export interface ReuseGroup {
  key: string
  entries: HealthFinding[]
}

export interface HealthReport {
  total: number
  clean: number
  score: number | null
  weak: Array<HealthFinding & { score: number }>
  reused: ReuseGroup[]
  reusedCount: number
  old: Array<HealthFinding & { days: number }>
}

export interface HealthReportOptions {
  now?: Date | number
  strength?: (password: string) => Promise<number> | number
  /** Password text to score; shared between runs while the vault stays unlocked. */
  cache?: Map<string, number>
  batchSize?: number
  /** Asked after every batch of new estimates; false abandons the run. */
  isCurrent?: () => boolean
  /** Uses only the scores in the cache and estimates nothing: a report while the estimates still run. */
  cachedOnly?: boolean
}

export const WEAK_BELOW_SCORE = 3
export const OLD_AFTER_DAYS = 365

/** Entries handled between two yields when nothing needs an estimate, so that no step holds the page long. */
const STEP_SIZE = 500

// One collator instead of localeCompare: the same order, without setting up a comparison per call.
const collator = new Intl.Collator()
const byTitle = (a: { title: string }, b: { title: string }) => collator.compare(a.title, b.title)
const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0))

function findingOf({ id, collectionId, payload }: HealthEntry): HealthFinding {
  const finding: HealthFinding = { id, collectionId, title: payload.title, username: payload.username, urls: payload.urls }
  if (typeof payload.color === 'string') finding.color = payload.color
  if (typeof payload.icon === 'string') finding.icon = payload.icon
  return finding
}

function reuseGroups(candidates: readonly HealthEntry[]): ReuseGroup[] {
  const byPassword = new Map<string, HealthFinding[]>()
  for (const entry of candidates) {
    const group = byPassword.get(entry.payload.password!) ?? []
    group.push(findingOf(entry))
    byPassword.set(entry.payload.password!, group)
  }
  return [...byPassword.values()]
    .filter((group) => group.length > 1)
    .map((group) => group.sort(byTitle))
    .sort((a, b) => b.length - a.length || byTitle(a[0]!, b[0]!))
    .map((entries, index) => ({ key: String(index + 1), entries }))
}

/**
 * Weak, reused and old passwords over the readable entries. Strength estimates are the slow part:
 * they come from the cache when possible, and the run yields after every batch of new ones.
 */
export async function buildHealthReport(
  entries: readonly HealthEntry[],
  options: HealthReportOptions = {},
): Promise<HealthReport | null> {
  const {
    now = Date.now(),
    strength = async (password: string) => (await passwordStrength(password)).score,
    cache = new Map<string, number>(),
    batchSize = 20,
    isCurrent = () => true,
    cachedOnly = false,
  } = options
  const candidates = entries.filter(isCandidate)
  let steps = 0
  /** Yields after every STEP_SIZE entries; false when the run is outdated. */
  const step = async () => {
    if (++steps % STEP_SIZE !== 0) return true
    await nextTask()
    return isCurrent()
  }

  const weak: HealthReport['weak'] = []
  let computed = 0
  for (const entry of candidates) {
    const password = entry.payload.password!
    let score = cache.get(password)
    if (score === undefined && !cachedOnly) {
      score = await strength(password)
      cache.set(password, score)
      if (++computed % batchSize === 0) {
        await nextTask()
        if (!isCurrent()) return null
      }
    }
    if (score !== undefined && score < WEAK_BELOW_SCORE) weak.push({ ...findingOf(entry), score })
    if (!(await step())) return null
  }
  weak.sort((a, b) => a.score - b.score || byTitle(a, b))
  if (!(await step())) return null

  const reused = reuseGroups(candidates)
  if (!(await step())) return null
  const old: HealthReport['old'] = []
  for (const entry of candidates) {
    const days = daysSince(entry.payload.password_changed_at ?? entry.payload.created_at, now)
    if (days !== null && days > OLD_AFTER_DAYS) old.push({ ...findingOf(entry), days })
    if (!(await step())) return null
  }
  old.sort((a, b) => b.days - a.days || byTitle(a, b))

  const flagged = new Set([...weak, ...reused.flatMap((group) => group.entries), ...old].map((finding) => finding.id))
  const total = candidates.length
  const clean = total - flagged.size
  return {
    total,
    clean,
    score: total === 0 ? null : Math.round((clean / total) * 100),
    weak,
    reused,
    reusedCount: reused.reduce((sum, group) => sum + group.entries.length, 0),
    old,
  }
}
