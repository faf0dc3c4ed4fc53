import { computed, onScopeDispose, shallowRef, watch } from 'vue'
import type { TotpSecret } from '@/vault/records/entryRecord'
import { computeTotp, type TotpCode } from '@/vault/totp'
import { totpDisplay } from './totpDisplay'

export const TOTP_REFRESH_MS = 1000

/** What the code is computed for; a change of either clears the code and computes it at once. */
export interface TotpSource {
  entryId: string
  totp: TotpSecret | null
}

function sourceKey({ entryId, totp }: TotpSource): string {
  return totp ? `${entryId}|${totp.secret}|${totp.algorithm}|${totp.digits}|${totp.period}` : `${entryId}|`
}

/**
 * The current one-time code of an entry, recomputed every second while the caller lives. Codes are
 * computed asynchronously, so each computation carries a sequence number and only the newest may
 * publish: a slow answer for an older secret never replaces a newer code. Any failure leaves no code.
 */
export function useTotpCode(source: () => TotpSource) {
  const code = shallowRef<TotpCode | null>(null)
  let period = 30
  let sequence = 0

  async function refresh(): Promise<void> {
    const { totp } = source()
    const mine = ++sequence
    if (!totp) {
      code.value = null
      return
    }
    try {
      const next = await computeTotp(totp, Date.now())
      if (mine !== sequence) return
      period = totp.period
      code.value = next
    } catch {
      if (mine === sequence) code.value = null
    }
  }

  watch(
    () => sourceKey(source()),
    () => {
      code.value = null
      void refresh()
    },
    { immediate: true },
  )
  const timer = setInterval(() => void refresh(), TOTP_REFRESH_MS)
  onScopeDispose(() => {
    clearInterval(timer)
    sequence++
  })

  const display = computed(() => (code.value ? totpDisplay(code.value, period) : null))
  return { code, display }
}
