// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { applyAccountLocale, currentLocale, loadInitialLocale, onLocaleChange, resetLocaleState, setLocale } from './localeState'

beforeEach(() => localStorage.clear())
afterEach(() => resetLocaleState())

describe('setLocale', () => {
  it('switches, stores, marks the document and tells listeners who changed it', () => {
    const heard = vi.fn()
    onLocaleChange(heard)
    expect(setLocale('pt-PT')).toBe('pt-BR')
    expect([currentLocale(), document.documentElement.lang, localStorage.getItem('cm.locale.v1')]).toEqual(['pt-BR', 'pt-BR', 'pt-BR'])
    expect(heard.mock.calls).toEqual([['pt-BR', 'user']])
  })

  it.each([
    ['an unknown language', 'fr', { persist: true }],
    ['the current language again', 'de', { persist: false }],
  ])('stays silent for %s', (_label, tag, options) => {
    const heard = vi.fn()
    onLocaleChange(heard)
    expect(setLocale(tag, options)).toBe('de')
    expect(heard).not.toHaveBeenCalled()
    expect(localStorage.getItem('cm.locale.v1')).toBeNull()
  })

  it('does not store when asked not to, and stops telling an unsubscribed listener', () => {
    const heard = vi.fn()
    const stop = onLocaleChange(heard)
    setLocale('en', { persist: false, source: 'init' })
    stop()
    setLocale('es', { persist: false })
    expect(localStorage.getItem('cm.locale.v1')).toBeNull()
    expect(heard.mock.calls).toEqual([['en', 'init']])
  })

  it('keeps working when storage refuses writes', () => {
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError')
    })
    expect(setLocale('es')).toBe('es')
  })
})

describe('applyAccountLocale', () => {
  it('adopts and stores a language the page speaks, with source account', () => {
    const heard = vi.fn()
    onLocaleChange(heard)
    expect(applyAccountLocale('en')).toBe('en')
    expect(localStorage.getItem('cm.locale.v1')).toBe('en')
    expect(heard.mock.calls).toEqual([['en', 'account']])
  })

  it('leaves the device language for one it does not speak, but reports it as init', () => {
    setLocale('es')
    const heard = vi.fn()
    onLocaleChange(heard)
    expect(applyAccountLocale('klingon')).toBe('es')
    expect(heard.mock.calls).toEqual([['es', 'init']])
  })
})

describe('loadInitialLocale', () => {
  it.each([
    ['es', ['de-DE'], 'es'],
    ['pt', ['pt-PT'], 'pt-BR'],
    [null, ['fr-FR'], 'en'],
  ])('stored %j, browser %j → %s on the document', (stored, languages, expected) => {
    if (stored) localStorage.setItem('cm.locale.v1', stored)
    vi.spyOn(navigator, 'languages', 'get').mockReturnValue(languages)
    expect(loadInitialLocale()).toBe(expected)
    expect(document.documentElement.lang).toBe(expected)
  })
})
