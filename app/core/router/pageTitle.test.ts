import { afterEach, describe, expect, it } from 'vitest'
import { setLocale } from '@/i18n'
import { resetLocaleState } from '@/i18n/localeState'
import { pageTitleFor } from './pageTitle'

afterEach(() => resetLocaleState())

describe('page title', () => {
  it.each([
    ['de', 'pageTitle.login', 'Anmelden · Coffermaster'],
    ['en', 'pageTitle.notFound', 'Page not found · Coffermaster'],
    ['en', undefined, 'Coffermaster'],
  ])('%s %s → %s', (locale, key, expected) => {
    setLocale(locale, { persist: false })
    expect(pageTitleFor(key)).toBe(expected)
  })
})
