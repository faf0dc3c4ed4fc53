import { defineStore } from 'pinia'
import { readonly, ref } from 'vue'
import { logEvent } from '@/core/diagnostics/logEvent'
import { UpdaterError } from '@/core/platform/bridgeErrors'
import { platformBridge } from '@/core/platform/bridge'

/** `idle`, `unconfigured`, `checking`, `available`, `installing`, `error`, or the state the shell's check reported. */
export type AppUpdaterStatus = string

/** The shell's self-update as the page sees it; without an updater (web) it stays `unconfigured`. */
export const useAppUpdaterStore = defineStore('appUpdater', () => {
  const status = ref<AppUpdaterStatus>('idle')
  const version = ref<string | null>(null)
  const notes = ref<string | null>(null)
  const errorCode = ref<string | null>(null)

  async function check({ silent = false }: { silent?: boolean } = {}): Promise<AppUpdaterStatus> {
    const updater = platformBridge().updater
    if (!updater) return (status.value = 'unconfigured')
    if (status.value === 'checking' || status.value === 'installing') return status.value
    status.value = 'checking'
    try {
      const result = await updater.check()
      if (result.state === 'available') {
        version.value = result.info?.version ?? null
        notes.value = result.info?.notes ?? null
      } else {
        version.value = null
        notes.value = null
      }
      status.value = result.state
    } catch (error) {
      logEvent('updater check failed', error)
      if (silent) {
        status.value = 'idle'
      } else {
        errorCode.value = error instanceof UpdaterError ? error.code : 'unknown'
        status.value = 'error'
      }
    }
    return status.value
  }

  async function install(): Promise<void> {
    const updater = platformBridge().updater
    if (!updater || status.value !== 'available') return
    status.value = 'installing'
    try {
      await updater.install()
    } catch (error) {
      logEvent('updater install failed', error)
      errorCode.value = error instanceof UpdaterError ? error.code : 'unknown'
      status.value = 'error'
    }
  }

  function $reset(): void {
    status.value = 'idle'
    version.value = null
    notes.value = null
    errorCode.value = null
  }

  return { status: readonly(status), version: readonly(version), notes: readonly(notes), errorCode: readonly(errorCode), check, install, $reset }
})
