import { createPinia, setActivePinia } from 'pinia'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { useAppErrorStore } from './appErrorStore'
import { initialsFor } from './avatar'
import { colorByHash, PALETTE } from './palette'
import { useToastStore } from './toastStore'

beforeEach(() => {
  setActivePinia(createPinia())
  vi.useFakeTimers()
})
afterEach(() => vi.useRealTimers())

describe('toasts', () => {
  it('numbers toasts from 1 and removes each after its variant duration', () => {
    const toasts = useToastStore()
    expect(toasts.warning('Achtung')).toBe(1)
    expect(toasts.success('Gespeichert')).toBe(2)
    vi.advanceTimersByTime(4000)
    expect(toasts.toasts.map((toast) => toast.id)).toEqual([1])
    vi.advanceTimersByTime(2000)
    expect(toasts.toasts).toEqual([])
  })

  it('keeps a toast with duration 0 until dismissed, and clears all', () => {
    const toasts = useToastStore()
    const kept = toasts.show('Bleibt', 'info', 0)
    toasts.error('Fehler')
    vi.advanceTimersByTime(60_000)
    expect(toasts.toasts).toEqual([{ id: kept, message: 'Bleibt', variant: 'info' }])
    toasts.show('Noch einer', 'info', -1)
    toasts.clear()
    expect(toasts.toasts).toEqual([])
  })
})

describe('global error state', () => {
  it('writes only the first report to the console and keeps failing', () => {
    const console = vi.spyOn(globalThis.console, 'error').mockImplementation(() => {})
    const appError = useAppErrorStore()
    appError.report(new Error('a'), 'render')
    appError.report(new Error('b'), null)
    expect(console.mock.calls.map((call) => call[0])).toEqual(['Unerwarteter Fehler (render)'])
    expect(appError.failed).toBe(true)
  })

  it('names an unknown place "unbekannt"', () => {
    const console = vi.spyOn(globalThis.console, 'error').mockImplementation(() => {})
    useAppErrorStore().report('x')
    expect(console.mock.calls[0]![0]).toBe('Unerwarteter Fehler (unbekannt)')
  })
})

describe('avatars', () => {
  it.each([
    ['Ada', 'AD'],
    ['  ada  lovelace  byron ', 'AL'],
    ['élodie', 'ÉL'],
    ['', '?'],
    [null, '?'],
  ])('%j → %s', (name, initials) => {
    expect(initialsFor(name)).toBe(initials)
  })

  it('picks the palette colour by FNV-1a of the UTF-8 text', () => {
    // FNV-1a("a") = 0xe40c292c = 3826002220; 3826002220 mod 12 = 4
    expect(colorByHash('a')).toBe(PALETTE[4])
    // FNV-1a("") is the offset basis 2166136261; mod 12 = 1
    expect(colorByHash('')).toBe(PALETTE[1])
  })
})
