// @vitest-environment happy-dom
import { flushPromises, type VueWrapper } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { useClipboardService } from '@/core/clipboard/clipboardService'
import { setPlatformBridge } from '@/core/platform/bridge'
import { createDesktopBridge } from '@/core/platform/desktopBridge'
import { fakeShellIpc, rejectWith } from '@/core/platform/testing'
import { useSettingsStore } from '@/core/preferences/settingsStore'
import { i18n } from '@/i18n/i18n'
import { useToastStore } from '@/kit/toastStore'
import { computeTotp } from '@/vault/totp'
import { detailDevice } from './testing/detailTestBed'

const totp = { secret: 'JBSWY3DPEHPK3PXP', algorithm: 'SHA1', digits: 6, period: 30 } as const

/** The shell's clipboard as the page reaches it: one text, and the commands it was sent. */
function shellClipboard(options: { failWrites?: boolean } = {}) {
  const clipboard = { text: null as string | null }
  const shell = fakeShellIpc({
    'plugin:clipboard|write_text': options.failWrites ? rejectWith('denied') : (args) => void (clipboard.text = String(args?.text)),
    'plugin:clipboard|read_text': () => clipboard.text,
    'plugin:clipboard|clear': () => void (clipboard.text = null),
  })
  setPlatformBridge(createDesktopBridge(shell.ipc))
  const arms = () => shell.calls.filter((call) => call.command === 'clipboard_arm_clear').map((call) => call.args)
  return { clipboard, arms }
}

const mounted: VueWrapper[] = []
// A real vault store, a real strength estimator and real crypto: slow on a busy machine, never stuck.
vi.setConfig({ testTimeout: 30_000 })

beforeEach(() => {
  i18n.global.locale.value = 'de'
  localStorage.clear()
})
afterEach(async () => {
  for (const view of mounted.splice(0)) view.unmount()
  await useClipboardService().clearIfOwn()
  setPlatformBridge(null)
  vi.useRealTimers()
})

async function loginDetail(routes: Parameters<typeof detailDevice>[0] = {}) {
  const device = await detailDevice(routes)
  const [id] = await device.addEntries({ collection: 'team', draft: { username: 'ada@example.org', password: 'k7#Lq!vR2$xw9Zp', totp: totp.secret } })
  const view = await device.mountDetail(id!)
  mounted.push(view)
  const toasts = useToastStore(device.pinia)
  const lastToast = () => toasts.toasts.at(-1)
  return { device, id: id!, view, lastToast, exposed: view.vm as unknown as Record<'copyUsername' | 'copyPassword' | 'copyTotp', () => Promise<void>> }
}

describe('entry detail: copying', () => {
  it('copies the password through the clipboard service, which arms the shell to clear it', async () => {
    const shell = shellClipboard()
    const { view, lastToast } = await loginDetail()
    await view.get('button[aria-label="Passwort kopieren"]').trigger('click')
    await flushPromises()
    expect(shell.clipboard.text).toBe('k7#Lq!vR2$xw9Zp')
    expect(shell.arms()).toEqual([{ text: 'k7#Lq!vR2$xw9Zp', seconds: 30 }])
    expect(lastToast()).toMatchObject({ message: 'Passwort kopiert, wird in 30 s geleert', variant: 'success' })
  })

  it('says only "copied" when the setting never clears, and arms nothing', async () => {
    const shell = shellClipboard()
    const { device, exposed, lastToast } = await loginDetail()
    useSettingsStore(device.pinia).setClipboardClearSeconds(null)
    await exposed.copyUsername()

    expect([shell.clipboard.text, shell.arms()]).toEqual(['ada@example.org', []])
    expect(lastToast()?.message).toBe('Benutzername kopiert')
  })

  it('reports a failed write, and a later clear leaves the clipboard alone', async () => {
    const shell = shellClipboard({ failWrites: true })
    shell.clipboard.text = 'fremd'
    const { exposed, lastToast } = await loginDetail()
    await exposed.copyPassword()
    expect(lastToast()).toMatchObject({ message: 'Kopieren war nicht möglich.', variant: 'danger' })
    await useClipboardService().clearIfOwn()
    expect(shell.clipboard.text).toBe('fremd')
  })

  it('copies the shown one-time code without the space between its groups', async () => {
    vi.useFakeTimers({ toFake: ['Date'] })
    vi.setSystemTime(1_700_000_010_000)
    const shell = shellClipboard()
    const { view, exposed, lastToast } = await loginDetail()
    await vi.waitFor(() => expect(view.find('[data-testid=totp-code]').exists()).toBe(true))
    const expected = (await computeTotp(totp, Date.now())).code
    expect(view.get('[data-testid=totp-code]').findAll('span').map((group) => group.text())).toEqual([expected.slice(0, 3), expected.slice(3)])
    await exposed.copyTotp()
    expect(shell.clipboard.text).toBe(expected)
    expect(lastToast()?.message).toBe('Einmalcode kopiert, wird in 30 s geleert')
  })
})

describe('entry detail: favorite', () => {
  it('tells the view the new state first, then the old one again when the store fails, with the error', async () => {
    const { view, lastToast } = await loginDetail()
    await view.get('button[aria-label="Als Favorit markieren"]').trigger('click')
    expect(view.emitted('favorite')).toEqual([[true]])
    expect(view.find('button[aria-label="Favorit entfernen"]').exists()).toBe(true)
    await vi.waitFor(() => expect(view.emitted('favorite')).toHaveLength(2))
    expect(view.emitted('favorite')).toEqual([[true], [false]])
    expect(lastToast()).toMatchObject({ message: 'Dafür fehlt dir die Berechtigung.', variant: 'danger' })
    expect(view.find('button[aria-label="Als Favorit markieren"]').exists()).toBe(true)
  })

  it('keeps the new state when the store saves it', async () => {
    let saved: unknown = null
    const { device, id, view, lastToast } = await loginDetail({
      'PUT /favorites': (request) => {
        saved = request.body
        return { body: { revision: 2, encrypted_favorites: request.body.encrypted_favorites } }
      },
    })
    await view.get('button[aria-label="Als Favorit markieren"]').trigger('click')
    await vi.waitFor(() => expect(view.get('button[aria-label="Favorit entfernen"]').attributes('disabled')).toBeUndefined())
    expect([saved !== null, view.emitted('favorite'), device.vault.isFavorite(id), lastToast()]).toEqual([true, [[true]], true, undefined])
    expect(view.find('button[aria-label="Favorit entfernen"]').exists()).toBe(true)
  })
})
