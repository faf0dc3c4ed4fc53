// What the shell tests on the seeded library share: a real server with the library vault, a
// configuration folder in which that server is already chosen (as after a first run, so the shell
// opens on sign-in), and the shell started on it, stopped again after the file.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { test } from '@playwright/test'
import type { Page } from 'puppeteer-core'
import { seedLibraryVault, type LibraryVault } from './libraryVault'
import { startFastServer, type RunningServer } from './serverProcess'
import { startShell, type RunningShell } from './shellProcess'

export interface SeededShellLibrary {
  readonly server: RunningServer
  readonly vault: LibraryVault
  /** Starts the shell on the prepared configuration; the file's end stops it. */
  start(): Promise<RunningShell>
}

/** Registers the file's set-up and clean-up; the returned object is usable inside its tests. */
export function useSeededShellLibrary(folderPrefix: string): SeededShellLibrary {
  let server: RunningServer
  let vault: LibraryVault
  let configHome: string
  let shell: RunningShell | undefined

  test.beforeAll(async () => {
    test.setTimeout(180_000)
    server = await startFastServer()
    vault = await seedLibraryVault(server)
    configHome = mkdtempSync(join(tmpdir(), folderPrefix))
    mkdirSync(join(configHome, 'com.tovaluna.coffermaster'), { recursive: true })
    writeFileSync(join(configHome, 'com.tovaluna.coffermaster', 'server.json'), JSON.stringify({ server_url: server.baseUrl }))
  })
  test.afterAll(async () => {
    await shell?.stop()
    await server?.stop()
    rmSync(configHome, { recursive: true, force: true })
  })

  return {
    get server() {
      return server
    },
    get vault() {
      return vault
    },
    async start() {
      shell = await startShell({ configHome })
      return shell
    },
  }
}

/** Waits until the page's path matches `pattern`. */
export const onPath = (page: Page, pattern: RegExp) =>
  page.waitForFunction((source) => new RegExp(source).test(window.location.pathname), { timeout: 60_000 }, pattern.source)
