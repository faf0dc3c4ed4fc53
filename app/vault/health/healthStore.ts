import { defineStore } from 'pinia'
import { computed, ref, shallowRef, watch } from 'vue'
import { useVaultStore } from '@/vault/store/vaultStore'
import { isOkEntry } from '@/vault/store/views'
import { buildHealthReport, type HealthReport, type HealthReportOptions } from './healthReport'

const QUIET_MS = 300

/**
 * The security report over the open vault, recomputed 300 ms after the entries stop changing.
 * Only the latest run publishes; locking discards a running one together with the score cache.
 */
export const useHealthStore = defineStore('health', () => {
  const vault = useVaultStore()
  const report = shallowRef<HealthReport | null>(null)
  const computing = ref(false)
  const cache = new Map<string, number>()
  let run = 0
  let timer: ReturnType<typeof setTimeout> | null = null
  let strength: HealthReportOptions['strength']

  function cancelPending(): void {
    if (timer !== null) clearTimeout(timer)
    timer = null
  }

  function reset(): void {
    cancelPending()
    run++
    report.value = null
    computing.value = false
    cache.clear()
  }

  async function compute(): Promise<void> {
    const mine = ++run
    const current = () => mine === run
    const entries = vault.entries.filter(isOkEntry).map((entry) => ({ id: entry.id, collectionId: entry.collectionId, payload: entry.state.payload }))
    let result: HealthReport | null = null
    try {
      result = await buildHealthReport(entries, { cache, isCurrent: current, ...(strength ? { strength } : {}) })
    } catch {
      result = null
    }
    if (!current()) return
    report.value = result
    computing.value = false
  }

  function recompute(): void {
    cancelPending()
    run++
    if (!vault.ready) {
      reset()
      return
    }
    computing.value = true
    timer = setTimeout(() => {
      timer = null
      void compute()
    }, QUIET_MS)
  }

  watch([() => vault.ready, () => vault.entries], recompute, { immediate: true })

  return {
    report: computed(() => report.value),
    computing: computed(() => computing.value),
    weakIds: computed(() => new Set((report.value?.weak ?? []).map((finding) => finding.id))),
    recompute,
    reset,
    /** Replaces the strength estimate (tests). */
    setStrength: (estimate: HealthReportOptions['strength']) => {
      strength = estimate
    },
  }
})
