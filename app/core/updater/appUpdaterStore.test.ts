import { createPinia, setActivePinia } from 'pinia'
import { afterEach, beforeEach, describe, expect, it } from 'vitest'
import { setPlatformBridge } from '@/core/platform/bridge'
import { createDesktopBridge } from '@/core/platform/desktopBridge'
import { fakeShellIpc, rejectWith } from '@/core/platform/testing'
import { useAppUpdaterStore } from './appUpdaterStore'

function desktopWith(answers: Parameters<typeof fakeShellIpc>[0]) {
  const shell = fakeShellIpc(answers)
  setPlatformBridge(createDesktopBridge(shell.ipc))
  return shell
}

beforeEach(() => setActivePinia(createPinia()))
afterEach(() => setPlatformBridge(null))

describe('appUpdater', () => {
  it('is unconfigured without an updater', async () => {
    setPlatformBridge(null)
    await expect(useAppUpdaterStore().check()).resolves.toBe('unconfigured')
  })

  it('keeps the version and notes of an available update and installs it', async () => {
    const shell = desktopWith({ update_check: () => ({ state: 'available', info: { version: '2.1.0', notes: 'Neu' } }) })
    const store = useAppUpdaterStore()
    await expect(store.check()).resolves.toBe('available')
    expect([store.version, store.notes]).toEqual(['2.1.0', 'Neu'])
    await store.install()
    expect(shell.calls.map((call) => call.command)).toEqual(['update_check', 'update_install'])
    expect(store.status).toBe('installing')
  })

  it('takes any other state as it is and clears an earlier update', async () => {
    let answer: object = { state: 'available', info: { version: '2.1.0', notes: null } }
    desktopWith({ update_check: () => answer })
    const store = useAppUpdaterStore()
    await store.check()
    answer = { state: 'up_to_date' }
    await expect(store.check()).resolves.toBe('up_to_date')
    expect(store.version).toBeNull()
  })

  it.each([
    ['silent', true, 'idle', null],
    ['visible', false, 'error', 'check_failed'],
  ])('a failed %s check becomes %s and is logged by code', async (_label, silent, status, code) => {
    const shell = desktopWith({ update_check: rejectWith('check_failed') })
    const store = useAppUpdaterStore()
    await expect(store.check({ silent })).resolves.toBe(status)
    expect(store.errorCode).toBe(code)
    expect(shell.calls.at(-1)).toEqual({ command: 'log_frontend', args: { message: 'updater check failed failure=check_failed' } })
  })

  it('records a failed install and ignores installs without an available update', async () => {
    const shell = desktopWith({ update_check: () => ({ state: 'available', info: { version: '2.1.0' } }), update_install: rejectWith('install_failed') })
    const store = useAppUpdaterStore()
    await store.install()
    expect(shell.calls).toEqual([])
    await store.check()
    await store.install()
    expect([store.status, store.errorCode]).toEqual(['error', 'install_failed'])
  })
})
