import { defineStore } from 'pinia'
import { readonly, ref } from 'vue'

export type ToastVariant = 'info' | 'success' | 'warning' | 'danger'

export interface Toast {
  id: number
  message: string
  variant: ToastVariant
}

export const TOAST_DURATIONS_MS: Record<ToastVariant, number> = { info: 4000, success: 4000, warning: 6000, danger: 8000 }

/** The page-wide notices; a duration of 0 or less keeps a toast until it is dismissed. */
export const useToastStore = defineStore('toasts', () => {
  const toasts = ref<Toast[]>([])
  const timers = new Map<number, ReturnType<typeof setTimeout>>()
  let lastId = 0

  function show(message: string, variant: ToastVariant = 'info', durationMs?: number): number {
    const id = ++lastId
    toasts.value.push({ id, message, variant })
    const duration = durationMs ?? TOAST_DURATIONS_MS[variant]
    if (duration > 0) timers.set(id, setTimeout(() => dismiss(id), duration))
    return id
  }

  function dismiss(id: number): void {
    clearTimeout(timers.get(id))
    timers.delete(id)
    toasts.value = toasts.value.filter((toast) => toast.id !== id)
  }

  function clear(): void {
    for (const toast of [...toasts.value]) dismiss(toast.id)
  }

  return {
    toasts: readonly(toasts),
    show,
    success: (message: string, durationMs?: number) => show(message, 'success', durationMs),
    warning: (message: string, durationMs?: number) => show(message, 'warning', durationMs),
    error: (message: string, durationMs?: number) => show(message, 'danger', durationMs),
    dismiss,
    clear,
  }
})
