import { afterEach, describe, expect, it } from 'vitest'
import { serverText, updaterLine, versionLine, type UpdaterFacts, type VersionFacts } from './aboutLines'
import { buildDateText } from './buildDate'

const version = (facts: Partial<VersionFacts>): VersionFacts => ({
  status: 'unknown',
  minVersion: '2.1.0',
  latestVersion: '2.2.0',
  checkFailed: false,
  checkedHere: false,
  ...facts,
})

describe('the version line', () => {
  it.each([
    ['a required update wins over everything', { status: 'update_required', checkFailed: true, checkedHere: true }, 'danger', 'settings.about.updateRequired', { version: '2.1.0' }],
    ['an available update wins over a failed check', { status: 'update_available', checkFailed: true, checkedHere: true }, 'warning', 'settings.about.updateAvailable', { version: '2.2.0' }],
    ['a failed check of this tab wins over "current"', { status: 'current', checkFailed: true, checkedHere: true }, 'danger', 'settings.about.checkFailed', undefined],
    ['a failed check from elsewhere leaves "current"', { status: 'current', checkFailed: true }, 'success', 'settings.about.upToDate', undefined],
    ['a required update without a known minimum', { status: 'update_required', minVersion: null }, 'danger', 'settings.about.updateRequired', { version: '?' }],
  ])('%s', (_name, facts, tone, key, params) => {
    expect(versionLine(version(facts), '?')).toEqual({ tone, key, ...(params ? { params } : {}) })
  })

  it.each([
    [{ status: 'unknown' }],
    [{ status: 'unknown', checkFailed: true }],
  ])('shows nothing for %j', (facts) => {
    expect(versionLine(version(facts), '?')).toBeNull()
  })
})

describe('the updater line', () => {
  const updater = (facts: Partial<UpdaterFacts>): UpdaterFacts => ({ status: 'idle', version: null, errorCode: null, checkedHere: false, ...facts })

  it.each([
    ['available', false, { tone: 'warning', key: 'settings.about.updater.available', params: { version: '2.3.0' } }],
    ['installing', false, { tone: 'warning', key: 'settings.about.updater.installing' }],
    ['error', false, { tone: 'danger', key: 'settings.about.updater.failed', params: { code: 'check_failed' } }],
    ['unconfigured', true, { tone: 'neutral', key: 'settings.about.updater.unconfigured' }],
    ['up_to_date', true, { tone: 'success', key: 'settings.about.updater.upToDate' }],
    ['unconfigured', false, null],
    ['up_to_date', false, null],
    ['idle', true, null],
    ['checking', true, null],
  ])('%s (checked on this tab: %s)', (status, checkedHere, expected) => {
    expect(updaterLine(updater({ status, checkedHere, version: '2.3.0', errorCode: 'check_failed' }))).toEqual(expected)
  })

  it('names the code "unknown" when the error has none', () => {
    expect(updaterLine(updater({ status: 'error' }))?.params).toEqual({ code: 'unknown' })
  })
})

describe('the server row', () => {
  it.each([
    ['1.4.0', 'https://vault.example.test', 'page.test', '1.4.0 · vault.example.test'],
    ['1.4.0', 'http://localhost:8787', 'page.test', '1.4.0 · localhost:8787'],
    [null, 'HTTPS://Vault.example.test:8443', 'page.test', 'Vault.example.test:8443'],
    ['1.4.0', null, 'page.test:8080', '1.4.0 · page.test:8080'],
    [null, null, 'page.test', 'page.test'],
    [null, null, '', null],
  ])('version %s at %s (page %s)', (serverVersion, address, pageHost, expected) => {
    expect(serverText(serverVersion, address, pageHost)).toBe(expected)
  })
})

describe('the build date', () => {
  const zone = process.env.TZ
  afterEach(() => {
    process.env.TZ = zone
  })

  it.each(['Pacific/Honolulu', 'Pacific/Kiritimati', 'UTC'])('is the same calendar day in %s', (timeZone) => {
    process.env.TZ = timeZone
    expect(buildDateText('2026-10-13')).toMatch(/^13\. Okt\.? 2026$/)
  })

  it.each(['', '13.10.2026', 'soon'])('is empty for %j', (day) => {
    expect(buildDateText(day)).toBe('')
  })
})
