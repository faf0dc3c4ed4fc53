import { nextTick, onBeforeUnmount, shallowRef } from 'vue'
import type { EmergencyKit } from './emergencyKit'

export const PRINT_SHEET_GRACE_MS = 1000

interface PrintingWindow {
  print(): void
  addEventListener(type: 'afterprint', listener: () => void): void
  removeEventListener(type: 'afterprint', listener: () => void): void
}

/**
 * Prints the emergency kit through a sheet that only the print media shows. The root element's
 * `data-printing="kit"` tells the print styles to hide everything else. Some engines never send
 * `afterprint`, so the sheet also goes 1000 ms after the dialog returns, and always with the screen.
 */
export function useKitPrinting(target: PrintingWindow = window, root: HTMLElement = document.documentElement) {
  const sheet = shallowRef<EmergencyKit | null>(null)
  let grace: ReturnType<typeof setTimeout> | undefined

  function finish(): void {
    clearTimeout(grace)
    target.removeEventListener('afterprint', finish)
    delete root.dataset.printing
    sheet.value = null
  }

  async function print(kit: EmergencyKit): Promise<void> {
    finish()
    sheet.value = kit
    root.dataset.printing = 'kit'
    target.addEventListener('afterprint', finish)
    await nextTick()
    try {
      target.print()
    } finally {
      grace = setTimeout(finish, PRINT_SHEET_GRACE_MS)
    }
  }

  onBeforeUnmount(finish)
  return { sheet, print }
}
