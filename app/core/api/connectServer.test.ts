import { afterEach, describe, expect, it, vi } from 'vitest'
import { connectServer, type ServerUrlStore } from './connectServer'
import { probe } from './probe'
import { currentServerAddress, setCurrentServerAddress } from './serverAddress'
import { apiClient } from './sharedClient'
import { ServerUrlError } from './serverUrlError'
import { fakeFetch, type FakeAnswer } from './testing/fakeFetch'

afterEach(() => setCurrentServerAddress(null))

describe('probe', () => {
  it.each<[string, FakeAnswer | Error, boolean]>([
    ['a /meta answer', { body: { api_version: '1', server_version: '2.0.1' } }, true],
    ['a refusal of this old client', { status: 426, body: { error: { code: 'client_update_required', message: 'm' } } }, true],
    ['JSON without api_version', { body: { status: 'ok' } }, false],
    ['a JSON list', { body: ['api_version'] }, false],
    ['a web page', { text: '<html></html>' }, false],
    ['a server failure', { status: 500, body: { error: { code: 'server_error', message: 'm' } } }, false],
    ['no connection', new TypeError('refused'), false],
  ])('%s → reachable: %s', async (_label, answer, reachable) => {
    const transport = fakeFetch(answer)
    await expect(probe('https://vault.example/', 8000, { fetch: transport.fetch })).resolves.toBe(reachable)
    expect(transport.last.url).toBe('https://vault.example/api/v1/meta')
    expect(transport.last.headers.Authorization).toBeUndefined()
  })
})

describe('connectServer', () => {
  function shell(overrides: Partial<ServerUrlStore> = {}) {
    return {
      validateServerUrl: vi.fn(async (url: string) => url.trim().replace(/\/+$/, '')),
      setServerUrl: vi.fn(async (url: string) => url),
      ...overrides,
    }
  }

  it('validates, probes, stores and adopts the address', async () => {
    const transport = fakeFetch({ body: { api_version: '1' } })
    const bridge = shell()
    await expect(connectServer(' https://vault.example/ ', bridge, { fetch: transport.fetch })).resolves.toBe('https://vault.example')
    expect(bridge.setServerUrl).toHaveBeenCalledWith('https://vault.example')
    expect([currentServerAddress.value, apiClient.baseUrl]).toEqual(['https://vault.example', 'https://vault.example/api/v1'])
  })

  it('stores nothing for an address where no server answers', async () => {
    const bridge = shell()
    const error = await connectServer('https://nothing.example', bridge, { fetch: fakeFetch(new TypeError('refused')).fetch }).catch((e: unknown) => e)
    expect(error).toBeInstanceOf(ServerUrlError)
    expect((error as ServerUrlError).code).toBe('unreachable')
    expect(bridge.setServerUrl).not.toHaveBeenCalled()
    expect([currentServerAddress.value, apiClient.baseUrl]).toEqual([null, '/api/v1'])
  })

  it('passes the shell refusal on without probing', async () => {
    const transport = fakeFetch({ body: { api_version: '1' } })
    const bridge = shell({ validateServerUrl: async () => Promise.reject(ServerUrlError.fromShellRejection('scheme_not_allowed')) })
    await expect(connectServer('ftp://x', bridge, { fetch: transport.fetch })).rejects.toMatchObject({ code: 'scheme_not_allowed' })
    expect(transport.requests).toEqual([])
  })
})

describe('ServerUrlError.fromShellRejection', () => {
  it.each<[unknown, string]>([
    ['empty', 'empty'],
    ['path_not_allowed', 'path_not_allowed'],
    ['disk full', 'io'],
    [new Error('x'), 'io'],
  ])('%o → %s', (rejection, code) => {
    expect(ServerUrlError.fromShellRejection(rejection).code).toBe(code)
  })
})
