import { defineStore } from 'pinia'
import { computed, readonly, ref } from 'vue'
import type { ApiClient } from '@/core/api/client'
import { CLIENT_VERSION } from '@/core/api/clientIdentity'
import type { MetaInfo } from '@/core/api/endpoints'
import { api, apiClient } from '@/core/api/sharedClient'
import { isLowerVersion } from './semver'
import { defaultUpdateActions, type UpdateActions } from './updateActions'

export type VersionStatus = 'unknown' | 'current' | 'update_available' | 'update_required'

export const VERSION_CHECK_INTERVAL_MS = 1_800_000

/** Compares this client with the versions the server announces on `/meta`. */
export const useVersionStore = defineStore('version', () => {
  const status = ref<VersionStatus>('unknown')
  const meta = ref<MetaInfo | null>(null)
  const checking = ref(false)
  const lastCheckedAt = ref<number | null>(null)
  const checkFailed = ref(false)
  const dismissedVersion = ref<string | null>(null)
  const readOnlyAcknowledged = ref(false)
  // A 426 answer may tell the minimum before any /meta check has succeeded.
  const learnedMinVersion = ref<string | null>(null)
  const actions = ref<UpdateActions>(defaultUpdateActions())
  let timer: ReturnType<typeof setInterval> | null = null

  const clientVersion = CLIENT_VERSION
  const platform = computed(() => actions.value.platform)
  const policy = computed(() => meta.value?.clients?.[platform.value])
  const latestVersion = computed(() => policy.value?.latest_version ?? null)
  // A 426 answer is newer than the last /meta answer: its minimum wins until the next answer.
  const minVersion = computed(() => learnedMinVersion.value ?? policy.value?.min_version ?? null)
  const serverVersion = computed(() => meta.value?.server_version ?? null)
  const apiVersion = computed(() => meta.value?.api_version ?? null)
  const releaseNotesUrl = computed(() => meta.value?.release_notes_url ?? null)
  const readOnly = computed(() => status.value === 'update_required')
  const showBanner = computed(() => status.value === 'update_available' && latestVersion.value !== dismissedVersion.value)
  const showRequiredCard = computed(() => readOnly.value && !readOnlyAcknowledged.value)
  const updateAction = computed(() => (platform.value === 'web' ? 'reload' : 'update'))

  function statusFrom(answer: MetaInfo): VersionStatus {
    const entry = answer.clients?.[platform.value]
    if (!entry) return 'current'
    if (isLowerVersion(clientVersion, entry.min_version)) return 'update_required'
    if (isLowerVersion(clientVersion, entry.latest_version)) return 'update_available'
    return 'current'
  }

  function apply(answer: MetaInfo): void {
    const next = statusFrom(answer)
    meta.value = answer
    status.value = next
    learnedMinVersion.value = null
    if (next !== 'update_required') readOnlyAcknowledged.value = false
  }

  async function check(): Promise<VersionStatus> {
    if (checking.value) return status.value
    checking.value = true
    try {
      apply(await api.getMeta())
      checkFailed.value = false
    } catch {
      checkFailed.value = true
    } finally {
      lastCheckedAt.value = Date.now()
      checking.value = false
    }
    return status.value
  }

  function start(): void {
    if (timer !== null) return
    void check()
    timer = setInterval(() => void check(), VERSION_CHECK_INTERVAL_MS)
  }

  function stop(): void {
    if (timer !== null) clearInterval(timer)
    timer = null
  }

  /** Called for a 426 answer: the server refuses this client now, without waiting for the next check. */
  function markUpdateRequired(error: { details?: Record<string, unknown> } | null | undefined): void {
    const min = error?.details?.min_version
    if (typeof min === 'string') learnedMinVersion.value = min
    status.value = 'update_required'
  }

  function dismiss(): void {
    dismissedVersion.value = latestVersion.value
  }

  function acknowledgeReadOnly(): void {
    readOnlyAcknowledged.value = true
  }

  async function applyUpdate(): Promise<void> {
    const act = actions.value
    if (platform.value === 'web') return act.reload()
    if (act.updaterStatus() === 'available') return act.installUpdate()
    if (releaseNotesUrl.value) await act.openExternal(releaseNotesUrl.value)
  }

  function setUpdateActions(next: Partial<UpdateActions>): void {
    actions.value = { ...actions.value, ...next }
  }

  function $reset(): void {
    stop()
    status.value = 'unknown'
    meta.value = null
    checking.value = false
    lastCheckedAt.value = null
    checkFailed.value = false
    dismissedVersion.value = null
    readOnlyAcknowledged.value = false
    learnedMinVersion.value = null
  }

  return {
    status: readonly(status),
    meta: readonly(meta),
    checking: readonly(checking),
    lastCheckedAt: readonly(lastCheckedAt),
    checkFailed: readonly(checkFailed),
    dismissedVersion: readonly(dismissedVersion),
    clientVersion,
    platform,
    latestVersion,
    minVersion,
    serverVersion,
    apiVersion,
    releaseNotesUrl,
    readOnly,
    showBanner,
    showRequiredCard,
    updateAction,
    check,
    start,
    stop,
    markUpdateRequired,
    dismiss,
    acknowledgeReadOnly,
    applyUpdate,
    setUpdateActions,
    $reset,
  }
})

/** Start-up: check now and every 30 minutes, and switch to read-only as soon as the client reports a 426. */
export function startVersionChecks(client: ApiClient = apiClient) {
  const store = useVersionStore()
  client.onUpdateRequired((error) => store.markUpdateRequired(error))
  store.start()
  return store
}
