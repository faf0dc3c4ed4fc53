import { useI18n } from 'vue-i18n'
import { useClipboardService } from '@/core/clipboard/clipboardService'
import { copiedMessage } from '@/core/clipboard/copiedMessage'
import { useToastStore } from '@/kit/toastStore'

export type CopiedThing = 'username' | 'password' | 'totp'

/**
 * Copies a value of the shown entry through the page's clipboard service, which clears it again
 * after the chosen delay, and says so in a toast. An absent value copies nothing.
 */
export function useEntryCopy() {
  const { t } = useI18n()
  const toasts = useToastStore()
  const clipboard = useClipboardService()

  return async function copyValue(text: string | null | undefined, what: CopiedThing): Promise<void> {
    if (!text) return
    const result = await clipboard.copy(text)
    if (result.ok) toasts.success(copiedMessage(t, t(`clipboard.${what}`), result.clearAfterSeconds))
    else toasts.error(t('vault.entry.copiedFailed'))
  }
}
