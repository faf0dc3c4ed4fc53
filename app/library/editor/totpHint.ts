import type { TotpSecret } from '@/vault/records/entryRecord'
import { parseTotp } from '@/vault/records/totpSecret'
import { totpForSave } from './editorValues'

/** The parameters the field's text stands for (the stored ones while it is the stored secret), or null. */
export function detectedTotp(text: string, stored: TotpSecret | null): TotpSecret | null {
  try {
    return parseTotp(totpForSave(text, stored))
  } catch {
    return null
  }
}
