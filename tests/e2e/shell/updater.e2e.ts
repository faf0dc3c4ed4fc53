import { createHash } from 'node:crypto'
import { existsSync, readFileSync } from 'node:fs'
import { expect, test } from '@playwright/test'
import { invokeShell, startShell } from '../support/shellProcess'
import { startReleaseHost, type ReleaseHost } from '../support/updaterFeed'
import { startUpdatableShell, type UpdatableShell } from '../support/updaterShell'

const digest = (path: string) => createHash('sha256').update(readFileSync(path)).digest('hex')

test('a shell built without a feed answers every check unconfigured', async () => {
  const shell = await startShell()
  try {
    const answers = { check: await invokeShell(shell, 'update_check'), install: await invokeShell(shell, 'update_install') }
    expect(answers).toEqual({
      check: { ok: true, value: { state: 'unconfigured' } },
      install: { ok: false, value: 'no_update' },
    })
  } finally {
    await shell.stop()
  }
})

test.describe('updates from a signed feed', () => {
  test.describe.configure({ mode: 'serial' })
  let host: ReleaseHost
  let shell: UpdatableShell | undefined
  const release = 'coffermaster-2.1.0.tar.gz'
  const feedFor = (signature: string) => ({
    version: '2.1.0',
    notes: 'Schnellere Synchronisation',
    pub_date: '2025-03-01T09:30:00Z',
    platforms: { 'linux-x86_64': { url: host.packageUrl(release), signature } },
  })

  test.beforeAll(async () => {
    // The first run builds a second shell (a few minutes on two cores); later runs relink it.
    test.setTimeout(30 * 60_000)
    host = await startReleaseHost()
  })
  test.afterEach(async () => {
    await shell?.stop()
    shell = undefined
  })
  test.afterAll(async () => {
    await host?.close()
  })

  /// The page checks for updates on its own as it starts. Its check must have begun before the
  /// test drives the updater, or it could find the update again after the test's install took it.
  async function startShellAfterItsOwnCheck(): Promise<UpdatableShell> {
    const before = host.feedRequests()
    const started = await startUpdatableShell(host.installedShell)
    shell = started // stopped after the test even when the wait below fails
    await expect.poll(() => host.feedRequests()).toBeGreaterThan(before)
    return started
  }

  test('a package signed with another key is refused and the running version stays', async () => {
    const before = digest(host.installedShell)
    host.setFeed(feedFor(host.signature(release, 'stranger')))
    shell = await startShellAfterItsOwnCheck()

    expect(await shell.invoke('update_check')).toEqual({
      ok: true,
      value: {
        state: 'available',
        info: { version: '2.1.0', notes: 'Schnellere Synchronisation', date: '2025-03-01 9:30:00.0 +00:00:00' },
      },
    })
    expect(await shell.invoke('update_install')).toEqual({ ok: false, value: 'install_failed' })
    expect(host.requests).toContainEqual({ path: `/packages/${release}`, accept: 'application/octet-stream' })
    expect(digest(host.installedShell)).toBe(before)
    // Still the same process, and the refused update is gone until the next check.
    expect(await shell.invoke('update_install')).toEqual({ ok: false, value: 'no_update' })

    host.setFeed({ ...feedFor(''), version: '2.0.1' })
    expect(await shell.invoke('update_check')).toEqual({ ok: true, value: { state: 'up_to_date' } })
    expect(existsSync(host.restartMarker)).toBe(false)
  })

  test('an older signed build offered as the new release is refused', async () => {
    const before = digest(host.installedShell)
    host.setFeed(feedFor(host.signature(release, 'release', '2.0.0')))
    shell = await startShellAfterItsOwnCheck()
    expect(await shell.invoke('update_check')).toMatchObject({ ok: true, value: { state: 'available' } })
    expect(await shell.invoke('update_install')).toEqual({ ok: false, value: 'install_failed' })
    expect(digest(host.installedShell)).toBe(before)
    expect(existsSync(host.restartMarker)).toBe(false)
  })

  test('a package signed with the build key is installed and the new version started', async () => {
    // The feed carries the signature file in Base64, the other form it may take.
    host.setFeed(feedFor(Buffer.from(host.signature(release, 'release')).toString('base64')))
    shell = await startShellAfterItsOwnCheck()
    expect(await shell.invoke('update_check')).toMatchObject({ ok: true, value: { state: 'available' } })

    // A successful install never answers: the shell ends and starts the installed version.
    void shell.invoke('update_install').catch(() => {})
    await shell.exited
    expect(readFileSync(host.installedShell, 'utf8')).toBe(host.newVersionScript)
    await expect.poll(() => existsSync(host.restartMarker) && readFileSync(host.restartMarker, 'utf8')).toBe(
      'new version started: --from-test\n',
    )
  })
})
