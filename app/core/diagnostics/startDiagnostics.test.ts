// @vitest-environment happy-dom
import { createPinia, setActivePinia } from 'pinia'
import { describe, expect, it } from 'vitest'
import { nextTick, reactive } from 'vue'
import { createMemoryHistory } from 'vue-router'
import { createDesktopBridge } from '@/core/platform/desktopBridge'
import { fakeShellIpc } from '@/core/platform/testing'
import { createAppRouter } from '@/core/router/createAppRouter'
import { startDiagnostics } from './startDiagnostics'

describe('diagnostic lines', () => {
  it('reports the start, each path, each version change and uncaught failures', async () => {
    setActivePinia(createPinia())
    const shell = fakeShellIpc()
    const router = createAppRouter(createMemoryHistory())
    await router.push('/anmelden')
    const version = reactive({ status: 'unknown', checkFailed: false, platform: 'desktop' })
    const stop = startDiagnostics({ bridge: createDesktopBridge(shell.ipc), router, version, serverAddress: 'https://vault.example' })

    await router.push('/einrichtung')
    version.status = 'current'
    await nextTick()
    window.dispatchEvent(new ErrorEvent('error', { message: 'boom' }))
    stop()
    await router.push('/anmelden')

    expect(shell.calls.map((call) => call.args?.message)).toEqual([
      'start server=https://vault.example kind=desktop',
      'route /anmelden',
      'version status|checkFailed|platform = unknown|false|desktop',
      'route /einrichtung',
      'version status|checkFailed|platform = current|false|desktop',
      'window error: boom',
    ])
  })
})
