import { describe, expect, it, vi } from 'vitest'
import { createDevice } from '@/core/testing/deviceTestBed'
import { collectionFor, openRing, syncAnswer } from '@/vault/store/testing/vaultFixtures'
import { routedFetch } from '@/vault/store/testing/routedFetch'
import { withStoreServices } from '@/core/storeServices'
import { useHealthStore } from './healthStore'

describe('the health store', () => {
  it('reports after the vault settles, and a lock discards the report and a running computation', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] })
    try {
      let answer = syncAnswer()
      const device = await createDevice(routedFetch({ 'GET /sync': () => ({ body: answer }) }).fetch)
      const publicKey = openRing(device.services.keyRing)
      const c = collectionFor(publicKey, 'Privat')
      answer = syncAnswer({ revision: 1, collections: [c.resource()], items: [c.item('a'), c.item('b')] })
      const vault = device.vault()
      const health = withStoreServices(device.services, () => useHealthStore(device.pinia))
      health.setStrength(() => 1)
      const syncing = vault.syncNow()
      await vi.runAllTimersAsync()
      await syncing
      expect(health.computing).toBe(true)
      await vi.advanceTimersByTimeAsync(300)
      expect([health.computing, health.report?.total, health.report?.reusedCount, health.weakIds.size]).toEqual([false, 2, 2, 2])

      // A new report with the same weak entries keeps the set, so the library's rows stay as drawn.
      const weakIds = health.weakIds
      health.recompute()
      expect(health.computing).toBe(true)
      await vi.advanceTimersByTimeAsync(300)
      expect(health.computing).toBe(false)
      expect(health.weakIds).toBe(weakIds)

      vault.reset()
      await vi.runAllTimersAsync()
      expect([health.report, health.computing]).toEqual([null, false])
    } finally {
      vi.useRealTimers()
    }
  })
})
