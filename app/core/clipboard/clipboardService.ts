import { platformBridge } from '@/core/platform/bridge'
import { useSettingsStore } from '@/core/preferences/settingsStore'
import { browserClipboard } from './browserClipboard'
import type { ClipboardBackend } from './clipboardBackend'
import { shellClipboard } from './shellClipboard'

export interface CopyResult {
  ok: boolean
  /** Seconds until the copy is cleared; null when it stays (setting "never", or a failed copy). */
  clearAfterSeconds: number | null
  /** Set by `copyRich` when HTML and plain text were both written. */
  rich?: boolean
}

export interface ClipboardService {
  copy(text: string): Promise<CopyResult>
  copyRich(text: string, html: string): Promise<CopyResult>
  clearIfOwn(): Promise<void>
}

export interface ClipboardServiceOptions {
  backend: () => ClipboardBackend
  clearSeconds: () => number | null
}

/**
 * Copies with automatic clearing. The service remembers only the text it put on the clipboard
 * itself and clears only while that text is still there (where the clipboard can be read), so
 * something the user copied elsewhere in the meantime survives.
 */
export function createClipboardService({ backend, clearSeconds }: ClipboardServiceOptions): ClipboardService {
  let pending: string | null = null
  let timer: ReturnType<typeof setTimeout> | null = null

  async function stopClearing(target: ClipboardBackend): Promise<void> {
    if (timer !== null) clearTimeout(timer)
    timer = null
    await target.disarmClear?.().catch(() => undefined)
  }

  async function write(text: string, writer: (target: ClipboardBackend) => Promise<boolean | void>): Promise<CopyResult> {
    const target = backend()
    await stopClearing(target)
    let rich: boolean | void
    try {
      rich = await writer(target)
    } catch {
      pending = null
      return { ok: false, clearAfterSeconds: null }
    }
    pending = text
    const seconds = clearSeconds()
    if (seconds !== null) {
      timer = setTimeout(() => void clearIfOwn(), seconds * 1000)
      await target.armClear?.(text, seconds).catch(() => undefined)
    }
    return rich ? { ok: true, clearAfterSeconds: seconds, rich: true } : { ok: true, clearAfterSeconds: seconds }
  }

  async function clearIfOwn(): Promise<void> {
    const target = backend()
    await stopClearing(target)
    const own = pending
    pending = null
    if (own === null) return
    try {
      const current = await target.readText().catch(() => null)
      if (current !== null && current !== own) return
      await target.writeText('')
    } catch {
      // Clearing is best effort; the shell's own clearing may still catch it.
    }
  }

  return {
    copy: (text) => write(text, (target) => target.writeText(text)),
    copyRich: (text, html) => write(text, (target) => target.writeRich(text, html)),
    clearIfOwn,
  }
}

let pageService: ClipboardService | null = null

/** The page's one clipboard service; its timer outlives every screen. */
export function useClipboardService(): ClipboardService {
  return (pageService ??= createClipboardService({
    backend: () => {
      const facility = platformBridge().clipboard
      return facility ? shellClipboard(facility) : browserClipboard()
    },
    clearSeconds: () => useSettingsStore().clipboardClearSeconds,
  }))
}
