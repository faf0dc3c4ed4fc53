import { createI18n } from 'vue-i18n'
import de from '@/i18n/de.json'

/** A German catalogue for component tests, so labels read as they do on screen. */
export function testI18n() {
  return createI18n({ legacy: false, locale: 'de', messages: { de }, missingWarn: false, fallbackWarn: false })
}
