import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { ApiClient, apiBaseFor } from './client'
import { ApiError } from './apiError'
import { createServerApi } from './endpoints'
import { probe } from './probe'
import { connectServer } from './connectServer'
import { currentServerAddress, setCurrentServerAddress } from './serverAddress'
import { apiClient } from './sharedClient'
import { startReferenceServer, type ReferenceServer } from './testing/referenceServer'

let server: ReferenceServer

beforeAll(async () => {
  server = await startReferenceServer()
}, 30_000)

afterAll(async () => {
  setCurrentServerAddress(null)
  await server?.stop()
})

function client(): ApiClient {
  return new ApiClient({ base: apiBaseFor(`${server.address}//`), clientInfo: { version: '2.0.1', platform: 'desktop' } })
}

describe('the API client against the reference server', () => {
  it('reads /meta with the client policy of both platforms', async () => {
    const meta = await createServerApi(client()).getMeta()
    expect(meta.api_version).toEqual(expect.any(String))
    expect(meta.server_version).toEqual(expect.any(String))
    for (const platform of ['desktop', 'web'] as const) {
      expect(meta.clients[platform]).toEqual({ latest_version: expect.any(String), min_version: expect.any(String) })
    }
  })

  it('turns the error envelope of an unknown path into an ApiError', async () => {
    const error = await client().request({ path: '/no-such-endpoint' }).catch((e: unknown) => e)
    expect(error).toBeInstanceOf(ApiError)
    expect(error).toMatchObject({ code: 'not_found', status: 404, message: expect.any(String) })
  })

  it('reports the health of the server', async () => {
    await expect(createServerApi(client()).getHealth()).resolves.toMatchObject({ status: expect.any(String) })
  })

  it.each([
    ['the reference server', () => server.address, true],
    ['a closed loopback port', () => 'http://127.0.0.1:9', false],
  ])('probe finds %s reachable: %s', async (_label, address, reachable) => {
    await expect(probe(address(), 5000)).resolves.toBe(reachable)
  })

  it('connects to the server and makes it the base of the shared client', async () => {
    const stored: string[] = []
    const shell = {
      validateServerUrl: async (url: string) => url.trim(),
      setServerUrl: async (url: string) => (stored.push(url), url),
    }
    await expect(connectServer(` ${server.address} `, shell)).resolves.toBe(server.address)
    expect([stored, currentServerAddress.value, apiClient.baseUrl]).toEqual([[server.address], server.address, `${server.address}/api/v1`])
    await expect(createServerApi(apiClient).getMeta()).resolves.toMatchObject({ api_version: expect.any(String) })
  })
})
