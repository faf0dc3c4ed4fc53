import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest'
import { hasMessage, i18n, translate, translateIn, translateList } from './i18n'
import { resetLocaleState, setLocale } from './localeState'

beforeAll(() => {
  i18n.global.setLocaleMessage('de', {
    greeting: 'Hallo {name}',
    only: { de: 'nur deutsch' },
    wait: 'Bitte warte eine Sekunde. | Bitte warte {n} Sekunden.',
    max: 'Höchstens {0} Zeichen.',
    mail: 'name{\'@\'}example.org',
  })
  i18n.global.setLocaleMessage('en', { greeting: 'Hello {name}', only: { en: 'english only' }, wait: 'Wait one second. | Wait {n} seconds.' })
  i18n.global.setLocaleMessage('es', { greeting: 'Hola {name}' })
  i18n.global.setLocaleMessage('pt-BR', {})
})

afterEach(() => resetLocaleState())

describe('message lookup', () => {
  it.each([
    ['es', 'greeting', 'Hola Ada'],
    ['es', 'only.de', 'nur deutsch'],
    ['es', 'only.en', 'english only'],
    ['pt-BR', 'greeting', 'Hallo Ada'],
    ['en', 'only.de', 'nur deutsch'],
    ['es', 'missing.key', 'missing.key'],
  ])('in %s, %s → %s', (locale, key, expected) => {
    setLocale(locale, { persist: false })
    expect(translate(key, { name: 'Ada' })).toBe(expected)
  })

  it('reports no missing key and no fallback on the console', () => {
    const warn = vi.spyOn(console, 'warn')
    setLocale('es', { persist: false })
    translate('only.de')
    translate('missing.key')
    expect(warn).not.toHaveBeenCalled()
  })

  it.each([
    [1, 'Bitte warte eine Sekunde.'],
    [2, 'Bitte warte 2 Sekunden.'],
    [0, 'Bitte warte 0 Sekunden.'],
  ])('chooses the plural form by the count %i', (count, expected) => {
    expect(translate('wait', {}, count)).toBe(expected)
  })

  it('reads positional values and the escaped @', () => {
    expect(translateList('max', [100])).toBe('Höchstens 100 Zeichen.')
    expect(translate('mail')).toBe('name@example.org')
  })

  it('translates into an explicit language without switching', () => {
    expect(translateIn('en', 'wait', {}, 5)).toBe('Wait 5 seconds.')
    expect(translate('greeting', { name: 'Ada' })).toBe('Hallo Ada')
  })

  it.each([
    ['greeting', true],
    ['only.en', true],
    ['missing.key', false],
  ])('hasMessage(%s) in es → %s', (key, expected) => {
    setLocale('es', { persist: false })
    expect(hasMessage(key)).toBe(expected)
  })
})
