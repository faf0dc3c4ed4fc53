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
  /** Reused and old passwords found before over the same entries (`findReusedAndOld`), kept as they are. */
  reusedAndOld?: ReusedAndOld
}

/** The findings that need no strength estimate; the same for every report over the same entries. */
export interface ReusedAndOld {
  reused: ReuseGroup[]
  reusedCount: number
  old: Array<HealthFinding & { days: number }>
  /** Ids of the entries in `reused` or `old`. */
  ids: ReadonlySet<string>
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

/** A step to await after each entry: every STEP_SIZE steps it yields to the page; false once the run is outdated. */
function stepper(isCurrent: () => boolean): () => Promise<boolean> {
  let steps = 0
  return async () => {
    if (++steps % STEP_SIZE !== 0) return true
    await nextTask()
    return isCurrent()
  }
}

/**
 * Reused and old passwords among the candidates. A run finds them once and hands them to each of
 * its reports, so a report while the estimates run only adds the weak ones, and the lists that did
 * not change stay the same objects (the page then leaves them as they are drawn).
 */
export async function findReusedAndOld(
  entries: readonly HealthEntry[],
  { now = Date.now(), isCurrent = () => true }: Pick<HealthReportOptions, 'now' | 'isCurrent'> = {},
): Promise<ReusedAndOld | null> {
  const candidates = entries.filter(isCandidate)
  const step = stepper(isCurrent)
  const reused = reuseGroups(candidates)
  if (!(await step())) return null
  const old: ReusedAndOld['old'] = []
  for (const entry of candidates) {
    const days = daysSince(entry.payload.password_changed_at ?? entry.payload.created_at, now)
    if (days !== null && days > OLD_AFTER_DAYS) old.push({ ...findingOf(entry), days })
    if (!(await step())) return null
  }
  old.sort((a, b) => b.days - a.days || byTitle(a, b))
  const ids = new Set([...reused.flatMap((group) => group.entries), ...old].map((finding) => finding.id))
  return { reused, reusedCount: reused.reduce((sum, group) => sum + group.entries.length, 0), old, ids }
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
  const step = stepper(isCurrent)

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

  const found = options.reusedAndOld ?? (await findReusedAndOld(entries, { now, isCurrent }))
  if (!found || !isCurrent()) return null
  const weakOnly = weak.filter((finding) => !found.ids.has(finding.id)).length
  const total = candidates.length
  const clean = total - found.ids.size - weakOnly
  return {
    total,
    clean,
    score: total === 0 ? null : Math.round((clean / total) * 100),
    weak,
    reused: found.reused,
    reusedCount: found.reusedCount,
    old: found.old,
  }
}
