import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createPinia, setActivePinia } from 'pinia'
import { ApiError } from '@/core/api/apiError'
import { apiClient } from '@/core/api/sharedClient'
import { fakeFetch, type FakeAnswer } from '@/core/api/testing/fakeFetch'
import { startVersionChecks, useVersionStore, VERSION_CHECK_INTERVAL_MS } from './versionStore'

function meta(desktop?: { latest_version: string; min_version: string }, extra: object = {}) {
  return { body: { server_version: '2.3.0', api_version: '1', release_notes_url: 'https://notes.example/2.3', clients: desktop ? { desktop } : {}, ...extra } }
}

function serve(...answers: (FakeAnswer | Error)[]) {
  const transport = fakeFetch(...answers)
  apiClient.setFetch(transport.fetch)
  return transport
}

function desktopStore() {
  const store = useVersionStore()
  store.setUpdateActions({ platform: 'desktop' })
  return store
}

beforeEach(() => setActivePinia(createPinia()))
afterEach(() => {
  useVersionStore().$reset()
  apiClient.setFetch(null)
  apiClient.onUpdateRequired(null)
})

describe('version check', () => {
  it.each([
    ['a lower minimum pre-release', { latest_version: '2.0.1', min_version: '2.0.1-rc.1' }, 'current'],
    ['a newer latest version', { latest_version: '2.1.0', min_version: '2.0.0' }, 'update_available'],
    ['a higher minimum', { latest_version: '2.1.0', min_version: '2.1.0' }, 'update_required'],
    ['a minimum that is not a version', { latest_version: '2.0.1', min_version: 'latest' }, 'current'],
    ['no entry for this platform', undefined, 'current'],
  ])('%s → %s', async (_label, policy, expected) => {
    const transport = serve(meta(policy))
    const store = desktopStore()
    await expect(store.check()).resolves.toBe(expected)
    expect(store.readOnly).toBe(expected === 'update_required')
    expect(transport.last).toMatchObject({ method: 'GET', url: '/api/v1/meta' })
    expect(transport.last.headers.Authorization).toBeUndefined()
  })

  it('reads the answer for its own platform', async () => {
    serve(meta({ latest_version: '9.0.0', min_version: '9.0.0' }))
    const store = useVersionStore()
    store.setUpdateActions({ platform: 'web' })
    await store.check()
    expect([store.status, store.updateAction]).toEqual(['current', 'reload'])
  })

  it('keeps the previous status when a check fails and records when it ran', async () => {
    serve(meta({ latest_version: '2.1.0', min_version: '2.0.0' }), new TypeError('offline'))
    const store = desktopStore()
    await store.check()
    await store.check()
    expect([store.status, store.checkFailed, store.latestVersion, store.serverVersion]).toEqual(['update_available', true, '2.1.0', '2.3.0'])
    expect(store.lastCheckedAt).not.toBeNull()
  })

  it('runs one check at a time', async () => {
    const transport = serve(meta({ latest_version: '2.0.1', min_version: '2.0.0' }))
    const store = desktopStore()
    const first = store.check()
    await expect(store.check()).resolves.toBe('unknown')
    await expect(first).resolves.toBe('current')
    expect(transport.requests).toHaveLength(1)
  })

  it('checks at start and then every 30 minutes until stopped', async () => {
    vi.useFakeTimers()
    try {
      const transport = serve(meta({ latest_version: '2.0.1', min_version: '2.0.0' }))
      const store = desktopStore()
      store.start()
      store.start()
      await vi.advanceTimersByTimeAsync(VERSION_CHECK_INTERVAL_MS * 2)
      store.stop()
      await vi.advanceTimersByTimeAsync(VERSION_CHECK_INTERVAL_MS)
      expect(transport.requests).toHaveLength(3)
    } finally {
      vi.useRealTimers()
    }
  })
})

describe('update required from a 426 answer', () => {
  const refusal = { status: 426, body: { error: { code: 'client_update_required', message: 'm', details: { min_version: '3.0.0' } } } }

  it('switches to read-only at once with the minimum the answer named', async () => {
    serve(refusal)
    const store = desktopStore()
    startVersionChecks(apiClient)
    await expect(apiClient.request({ path: '/items/x' })).rejects.toBeInstanceOf(ApiError)
    expect([store.status, store.minVersion, store.showRequiredCard]).toEqual(['update_required', '3.0.0', true])
    store.acknowledgeReadOnly()
    expect([store.showRequiredCard, store.readOnly]).toEqual([false, true])
  })

  it('names the minimum of a 426 answer that came after the last version check', async () => {
    serve(meta({ latest_version: '2.1.0', min_version: '2.0.0' }), refusal)
    const store = desktopStore()
    startVersionChecks(apiClient)
    await vi.waitFor(() => expect(store.status).toBe('update_available'))
    await expect(apiClient.request({ path: '/items/x' })).rejects.toBeInstanceOf(ApiError)
    expect([store.status, store.minVersion]).toEqual(['update_required', '3.0.0'])
  })

  it('forgets the learned minimum and the acknowledgement once the server accepts the client again', async () => {
    serve(meta({ latest_version: '2.0.1', min_version: '2.0.0' }))
    const store = desktopStore()
    store.markUpdateRequired({ details: { min_version: '3.0.0' } })
    store.acknowledgeReadOnly()
    await store.check()
    store.markUpdateRequired({})
    expect([store.minVersion, store.showRequiredCard]).toEqual(['2.0.0', true])
  })
})

describe('banner and update actions', () => {
  it('hides the banner for the dismissed version until a newer one is announced', async () => {
    serve(meta({ latest_version: '2.1.0', min_version: '2.0.0' }), meta({ latest_version: '2.2.0', min_version: '2.0.0' }))
    const store = desktopStore()
    await store.check()
    store.dismiss()
    expect(store.showBanner).toBe(false)
    await store.check()
    expect(store.showBanner).toBe(true)
  })

  it.each([
    ['web', 'idle', 'reload'],
    ['desktop', 'available', 'install'],
    ['desktop', 'idle', 'open https://notes.example/2.3'],
  ] as const)('%s with updater %s → %s', async (platform, updaterStatus, expected) => {
    serve(meta({ latest_version: '2.1.0', min_version: '2.0.0' }, { clients: { desktop: { latest_version: '2.1.0', min_version: '2.0.0' }, web: {} } }))
    const done: string[] = []
    const store = useVersionStore()
    store.setUpdateActions({
      platform,
      updaterStatus: () => updaterStatus,
      installUpdate: async () => void done.push('install'),
      openExternal: (url) => (done.push(`open ${url}`), true),
      reload: () => void done.push('reload'),
    })
    await store.check()
    await store.applyUpdate()
    expect(done).toEqual([expected])
  })
})
