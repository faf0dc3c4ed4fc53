import { defineStore } from 'pinia'
import { readonly, ref } from 'vue'
import { STORAGE_KEYS } from './keys'
import { readStoredObject, writeStoredJson } from './storage'

export const AUTO_LOCK_MINUTES = [1, 5, 15, 30, 60, null] as const
export const CLIPBOARD_CLEAR_SECONDS = [10, 30, 60, 120, null] as const

/** Minutes of idleness before the vault locks; null never locks. */
export type AutoLockMinutes = (typeof AUTO_LOCK_MINUTES)[number]
/** Seconds until a copied secret is cleared; null never clears. */
export type ClipboardClearSeconds = (typeof CLIPBOARD_CLEAR_SECONDS)[number]

export const DEFAULT_AUTO_LOCK_MINUTES: AutoLockMinutes = 15
export const DEFAULT_CLIPBOARD_CLEAR_SECONDS: ClipboardClearSeconds = 30

function oneOf<T>(allowed: readonly T[], value: unknown, fallback: T): T {
  return allowed.includes(value as T) ? (value as T) : fallback
}

export function normaliseAutoLockMinutes(value: unknown): AutoLockMinutes {
  return oneOf(AUTO_LOCK_MINUTES, value, DEFAULT_AUTO_LOCK_MINUTES)
}

export function normaliseClipboardClearSeconds(value: unknown): ClipboardClearSeconds {
  return oneOf(CLIPBOARD_CLEAR_SECONDS, value, DEFAULT_CLIPBOARD_CLEAR_SECONDS)
}

/**
 * Device-local security settings. Every member is read on its own, so one bad value (an older
 * format, a hand edit) resets only itself.
 */
export const useSettingsStore = defineStore('settings', () => {
  const autoLockMinutes = ref<AutoLockMinutes>(DEFAULT_AUTO_LOCK_MINUTES)
  const clipboardClearSeconds = ref<ClipboardClearSeconds>(DEFAULT_CLIPBOARD_CLEAR_SECONDS)

  function reload(): void {
    const stored = readStoredObject(STORAGE_KEYS.settings)
    autoLockMinutes.value = normaliseAutoLockMinutes(stored?.autoLockMinutes)
    clipboardClearSeconds.value = normaliseClipboardClearSeconds(stored?.clipboardClearSeconds)
  }

  function store(): void {
    writeStoredJson(STORAGE_KEYS.settings, {
      autoLockMinutes: autoLockMinutes.value,
      clipboardClearSeconds: clipboardClearSeconds.value,
    })
  }

  function setAutoLockMinutes(value: unknown): void {
    autoLockMinutes.value = normaliseAutoLockMinutes(value)
    store()
  }

  function setClipboardClearSeconds(value: unknown): void {
    clipboardClearSeconds.value = normaliseClipboardClearSeconds(value)
    store()
  }

  function reset(): void {
    autoLockMinutes.value = DEFAULT_AUTO_LOCK_MINUTES
    clipboardClearSeconds.value = DEFAULT_CLIPBOARD_CLEAR_SECONDS
    store()
  }

  reload()

  return {
    autoLockMinutes: readonly(autoLockMinutes),
    clipboardClearSeconds: readonly(clipboardClearSeconds),
    setAutoLockMinutes,
    setClipboardClearSeconds,
    reload,
    reset,
  }
})
