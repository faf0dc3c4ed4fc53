import { nextTick, onBeforeUnmount, shallowRef } from 'vue'
import { platformBridge } from '@/core/platform/bridge'
import type { PrintingFacility } from '@/core/platform/platformBridge'
import type { EmergencyKit } from './emergencyKit'
import { kitPrintDocument } from './kitPrintDocument'

export const PRINT_SHEET_GRACE_MS = 1000

interface PrintingWindow {
  print(): void
  addEventListener(type: 'afterprint', listener: () => void): void
  removeEventListener(type: 'afterprint', listener: () => void): void
}

/**
 * Prints the emergency kit through a sheet that only the print media shows.
 *
 * In a browser the page prints itself: the root element's `data-printing="kit"` tells the print
 * styles to hide everything else. Some engines never send `afterprint`, so the sheet also goes
 * 1000 ms after the dialog returns, and always with the screen.
 *
 * A host that prints documents (the desktop shell) gets a document holding only the sheet. Its
 * print dialog outlives `window.print()`, which returns at once there, and would otherwise print
 * the screen as it is once the user confirms, with the sheet long gone.
 */
export function useKitPrinting(
  target: PrintingWindow = window,
  root: HTMLElement = document.documentElement,
  host: PrintingFacility | null = platformBridge().printing,
) {
  const sheet = shallowRef<EmergencyKit | null>(null)
  let grace: ReturnType<typeof setTimeout> | undefined

  function finish(): void {
    clearTimeout(grace)
    target.removeEventListener('afterprint', finish)
    delete root.dataset.printing
    sheet.value = null
  }

  async function printByHost(printing: PrintingFacility, kit: EmergencyKit): Promise<void> {
    sheet.value = kit
    await nextTick()
    const drawn = root.ownerDocument.querySelector('[data-testid=emergency-kit-sheet]')
    try {
      if (!drawn) throw new Error('the kit sheet was not drawn')
      await printing.printDocument(kitPrintDocument(drawn, `${kit.brand} ${kit.title}`, root.ownerDocument))
    } finally {
      finish()
    }
  }

  async function print(kit: EmergencyKit): Promise<void> {
    finish()
    if (host) return printByHost(host, kit)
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
