import { defineStore } from 'pinia'
import { computed, ref, shallowRef, watch } from 'vue'
import { pageInputQuiet } from '@/core/activity/inputQuiet'
import { useVaultStore } from '@/vault/store/vaultStore'
import { isOkEntry } from '@/vault/store/views'
import { buildHealthReport, findReusedAndOld, type HealthReport, type HealthReportOptions, type ReusedAndOld } from './healthReport'
import { isCandidate, type HealthEntry } from './healthEntry'
import { createStrengthPool, type StrengthPool } from './strengthPool'

const QUIET_MS = 300
/** Estimates wait while the user has typed, clicked or scrolled within this time. */
const INPUT_QUIET_MS = 500
/** While estimates run, a report over what is rated so far is published this often. */
export const PARTIAL_REPORT_MS = 500

export interface HealthProgress {
  done: number
  total: number
}

/** Passwords of the candidates that have no score yet, each once. */
function unratedPasswords(entries: readonly HealthEntry[], cache: ReadonlyMap<string, number>): string[] {
  const unrated = new Set<string>()
  for (const entry of entries) if (isCandidate(entry) && !cache.has(entry.payload.password!)) unrated.add(entry.payload.password!)
  return [...unrated]
}

/**
 * The security report over the open vault, recomputed 300 ms after the entries stop changing.
 * Only the latest run publishes; locking discards a running one together with the score cache.
 * The estimates run in a pool of workers (where the page has workers), so the page never waits for
 * them; while they run, a report over the passwords rated so far appears every half second.
 */
export const useHealthStore = defineStore('health', () => {
  const vault = useVaultStore()
  const report = shallowRef<HealthReport | null>(null)
  const computing = ref(false)
  const progress = shallowRef<HealthProgress | null>(null)
  const cache = new Map<string, number>()
  let run = 0
  let timer: ReturnType<typeof setTimeout> | null = null
  let strength: HealthReportOptions['strength']
  let pool: StrengthPool | null = null
  let poolFactory: (() => StrengthPool) | null = typeof Worker === 'undefined' ? null : () => createStrengthPool()

  function endPool(): void {
    pool?.terminate()
    pool = null
  }

  function cancelPending(): void {
    if (timer !== null) clearTimeout(timer)
    timer = null
  }

  function reset(): void {
    cancelPending()
    run++
    report.value = null
    computing.value = false
    progress.value = null
    cache.clear()
    endPool()
  }

  /** Fills the cache from the workers; publishes partial reports on the way. */
  async function rateInPool(entries: readonly HealthEntry[], reusedAndOld: ReusedAndOld, current: () => boolean): Promise<void> {
    const unrated = unratedPasswords(entries, cache)
    if (unrated.length === 0 || !poolFactory || strength) return
    pool ??= poolFactory()
    let done = 0
    let lastPartial = performance.now()
    let partial: Promise<unknown> | null = null
    progress.value = { done, total: unrated.length }
    const input = pageInputQuiet()
    await pool.rate(
      unrated,
      (passwords, scores) => {
        if (!current()) return
        passwords.forEach((password, index) => cache.set(password, scores[index]!))
        done += passwords.length
        progress.value = { done, total: unrated.length }
        if (partial || performance.now() - lastPartial < PARTIAL_REPORT_MS) return
        partial = buildHealthReport(entries, { cache, isCurrent: current, cachedOnly: true, reusedAndOld }).then((result) => {
          if (result && current()) report.value = result
          lastPartial = performance.now()
          partial = null
        })
      },
      { keepGoing: current, ...(input ? { pace: () => input.settled(INPUT_QUIET_MS) } : {}) },
    )
  }

  async function compute(): Promise<void> {
    const mine = ++run
    const current = () => mine === run
    const entries = vault.entries.filter(isOkEntry).map((entry) => ({ id: entry.id, collectionId: entry.collectionId, payload: entry.state.payload }))
    let result: HealthReport | null = null
    try {
      const reusedAndOld = await findReusedAndOld(entries, { isCurrent: current })
      if (!reusedAndOld) return
      await rateInPool(entries, reusedAndOld, current)
      if (!current()) return
      result = await buildHealthReport(entries, { cache, isCurrent: current, reusedAndOld, ...(strength ? { strength } : {}) })
    } catch {
      result = null
    }
    if (!current()) return
    report.value = result
    computing.value = false
    progress.value = null
  }

  function recompute(): void {
    cancelPending()
    run++
    if (!vault.ready) {
      reset()
      return
    }
    computing.value = true
    progress.value = null
    timer = setTimeout(() => {
      timer = null
      void compute()
    }, QUIET_MS)
  }

  watch([() => vault.ready, () => vault.entries], recompute, { immediate: true })

  return {
    report: computed(() => report.value),
    computing: computed(() => computing.value),
    /** Passwords rated of those this run has to rate; null when no estimates are running. */
    progress: computed(() => progress.value),
    /** The same set as before while its members stay the same, so the lists keep their rows. */
    weakIds: computed<ReadonlySet<string>>((previous) => {
      const ids = (report.value?.weak ?? []).map((finding) => finding.id)
      return previous && previous.size === ids.length && ids.every((id) => previous.has(id)) ? previous : new Set(ids)
    }),
    recompute,
    reset,
    /** Replaces the strength estimate (tests). */
    setStrength: (estimate: HealthReportOptions['strength']) => {
      strength = estimate
    },
    /** Replaces the worker pool (tests); null rates on the page's thread. */
    setPool: (factory: (() => StrengthPool) | null) => {
      endPool()
      poolFactory = factory
    },
  }
})
