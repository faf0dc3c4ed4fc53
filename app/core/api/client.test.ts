import { describe, expect, it, vi } from 'vitest'
import { ApiClient, type RequestOptions } from './client'
import { ApiError } from './apiError'
import { fakeFetch, type FakeAnswer } from './testing/fakeFetch'

const clientInfo = { version: '2.0.1', platform: 'desktop' } as const

function clientWith(...answers: (FakeAnswer | Error)[]) {
  const transport = fakeFetch(...answers)
  const client = new ApiClient({ clientInfo, fetch: transport.fetch })
  return { client, transport }
}

async function failureOf(promise: Promise<unknown>): Promise<ApiError> {
  const error = await promise.then(() => null, (e: unknown) => e)
  expect(error).toBeInstanceOf(ApiError)
  return error as ApiError
}

describe('ApiClient addresses', () => {
  it.each([
    ['https://vault.example', { path: '/meta' }, 'https://vault.example/meta'],
    ['https://vault.example/api/v1///', { path: '/meta' }, 'https://vault.example/api/v1/meta'],
    ['/api/v1', { path: '/sync', query: { since: 0 } }, '/api/v1/sync?since=0'],
    ['/api/v1', { path: '/x', query: { a: null, b: undefined, c: 12, d: true } }, '/api/v1/x?c=12&d=true'],
    ['/api/v1', { path: '/x', query: { a: null } }, '/api/v1/x'],
    ['/api/v1', { path: '/users/lookup', query: { email: 'a+b@x.de' } }, '/api/v1/users/lookup?email=a%2Bb%40x.de'],
  ])('base %s with %o → %s', async (base, options: RequestOptions, expected) => {
    const { client, transport } = clientWith({ body: {} })
    client.setBaseUrl(base)
    await client.request(options)
    expect(transport.last.url).toBe(expected)
  })
})

describe('ApiClient headers and transport options', () => {
  it.each([
    ['token and body', { auth: true, body: { a: 1 } }, 'tok', { Authorization: 'Bearer tok', 'Content-Type': 'application/json' }],
    ['auth false keeps the token back', { auth: false }, 'tok', { Authorization: undefined, 'Content-Type': undefined }],
    ['no token set', {}, null, { Authorization: undefined }],
  ])('%s', async (_label, options: Partial<RequestOptions>, token, expected) => {
    const { client, transport } = clientWith({ body: {} })
    client.setToken(token)
    await client.request({ path: '/x', method: 'POST', ...options })
    const headers = transport.last.headers
    expect(headers.Accept).toBe('application/json')
    expect(headers['X-Client-Version']).toBe('2.0.1')
    expect(headers['X-Client-Platform']).toBe('desktop')
    for (const [name, value] of Object.entries(expected)) expect(headers[name]).toBe(value)
  })

  it('sends the body as JSON text, uncached and without ambient credentials', async () => {
    const { client, transport } = clientWith({ body: { ok: true } })
    await client.request({ method: 'PUT', path: '/x', body: { list: [1, 'two'] } })
    expect(transport.last.init).toMatchObject({ method: 'PUT', body: '{"list":[1,"two"]}', cache: 'no-store', credentials: 'omit' })
  })

  it('leaves out the client headers when no client information is set', async () => {
    const { client, transport } = clientWith({ body: {} })
    client.setClientInfo(null)
    await client.request({ path: '/x' })
    expect(Object.keys(transport.last.headers)).toEqual(['Accept'])
  })
})

describe('ApiClient answers', () => {
  it.each<[string, FakeAnswer, unknown]>([
    ['a JSON body', { body: { a: 1 } }, { a: 1 }],
    ['204 without body', { status: 204 }, undefined],
    ['201 with a body', { status: 201, body: [1] }, [1]],
  ])('%s', async (_label, answer, expected) => {
    const { client } = clientWith(answer)
    await expect(client.request({ path: '/x' })).resolves.toEqual(expected)
  })

  it.each<[string, FakeAnswer]>([
    ['an empty 200 body', { status: 200 }],
    ['a 200 body that is not JSON', { status: 200, text: '<html>' }],
  ])('%s fails with invalid_response', async (_label, answer) => {
    const { client } = clientWith(answer)
    const error = await failureOf(client.request({ path: '/x' }))
    expect([error.code, error.status, error.message]).toEqual(['invalid_response', 200, 'Die Antwort des Servers ist ungültig.'])
  })

  it.each<[string, FakeAnswer, Partial<ApiError>]>([
    ['the server envelope', { status: 409, body: { error: { code: 'revision_conflict', message: 'Stale.', details: { current: null } } } },
      { code: 'revision_conflict', status: 409, message: 'Stale.', details: { current: null } }],
    ['an envelope without code and message', { status: 500, body: { error: {} } },
      { code: 'server_error', status: 500, message: 'Fehler 500', details: undefined }],
    ['an envelope with a code of the wrong type', { status: 400, body: { error: { code: 7, message: 'x' } } },
      { code: 'server_error', message: 'x' }],
    ['a proxy page', { status: 502, text: '<html>Bad gateway</html>' },
      { code: 'server_error', status: 502, message: 'Der Server ist nicht erreichbar oder hat unerwartet geantwortet.', details: undefined }],
    ['a 401 without envelope', { status: 401, text: '' }, { code: 'unauthenticated', status: 401 }],
    ['an object without envelope', { status: 418, body: { teapot: true } }, { code: 'server_error', details: { teapot: true } }],
  ])('builds the error from %s', async (_label, answer, expected) => {
    const { client } = clientWith(answer)
    const error = await failureOf(client.request({ path: '/x' }))
    expect(error).toMatchObject(expected)
  })

  it.each<[string, Record<string, string> | undefined, unknown, number | undefined]>([
    ['header wins over details', { 'Retry-After': '7' }, { retry_after: 3 }, 7],
    ['details without header', undefined, { retry_after: 3 }, 3],
    ['header 0 is ignored', { 'Retry-After': '0' }, { retry_after: 3 }, 3],
    ['header text is ignored', { 'Retry-After': 'soon' }, undefined, undefined],
    ['details of the wrong type', undefined, { retry_after: '3' }, undefined],
  ])('retryAfter: %s', async (_label, headers, details, expected) => {
    const { client } = clientWith({ status: 429, headers, body: { error: { code: 'rate_limited', message: 'm', details } } })
    expect((await failureOf(client.request({ path: '/x' }))).retryAfter).toBe(expected)
  })

  it.each([
    ['fields and rules', { fields: { email: true }, rules: { email: [{ rule: 'email' }] } }, { email: true }, { email: [{ rule: 'email' }] }],
    ['members that are not objects', { fields: ['email'], rules: 'x' }, {}, {}],
    ['no details', undefined, {}, {}],
  ])('fieldErrors and fieldRules from %s', async (_label, details, fields, rules) => {
    const { client } = clientWith({ status: 422, body: { error: { code: 'validation_failed', message: 'm', details } } })
    const error = await failureOf(client.request({ path: '/x' }))
    expect(error.fieldErrors).toEqual(fields)
    expect(error.fieldRules).toEqual(rules)
  })
})

describe('ApiClient failures without an answer', () => {
  it('turns a failed send into network_error with status 0', async () => {
    const { client } = clientWith(new TypeError('Failed to fetch'))
    const error = await failureOf(client.request({ path: '/x' }))
    expect([error.code, error.status, error.message]).toEqual(['network_error', 0, 'Keine Verbindung zum Server.'])
  })

  function hangingClient(timeoutMs?: number) {
    const seen: AbortSignal[] = []
    const client = new ApiClient({
      timeoutMs,
      fetch: (_url, init) =>
        new Promise((_resolve, reject) => {
          const signal = init.signal!
          seen.push(signal)
          // As the platform's fetch does: an already cancelled signal fails at once.
          if (signal.aborted) reject(new DOMException('Aborted', 'AbortError'))
          signal.addEventListener('abort', () => reject(new DOMException('Aborted', 'AbortError')))
        }),
    })
    return { client, seen }
  }

  it('aborts at the time limit of the request, else at the default', async () => {
    vi.useFakeTimers()
    try {
      const { client, seen } = hangingClient(1000)
      const slow = failureOf(client.request({ path: '/rotate', timeoutMs: 5000 }))
      const normal = failureOf(client.request({ path: '/x' }))
      await vi.advanceTimersByTimeAsync(1000)
      expect(seen.map((signal) => signal.aborted)).toEqual([false, true])
      expect((await normal).code).toBe('network_error')
      await vi.advanceTimersByTimeAsync(4000)
      expect((await slow).code).toBe('network_error')
    } finally {
      vi.useRealTimers()
    }
  })

  it.each([
    ['cancelled while waiting', false],
    ['cancelled before sending', true],
  ])('a request %s fails with network_error', async (_label, abortFirst) => {
    const { client } = hangingClient()
    const caller = new AbortController()
    if (abortFirst) caller.abort()
    const pending = failureOf(client.request({ path: '/x', signal: caller.signal }))
    caller.abort()
    expect((await pending).code).toBe('network_error')
  })
})

describe('ApiClient handlers', () => {
  const unauthorizedCases: [string, string | null, boolean | undefined, boolean][] = [
    ['authenticated request', 'tok', undefined, true],
    ['request without auth (login)', 'tok', false, false],
    ['no token set', null, undefined, false],
  ]
  it.each(unauthorizedCases)('401 to %s → handler called: %s', async (_label, token, auth, called) => {
    const { client } = clientWith({ status: 401, body: { error: { code: 'unauthenticated', message: 'm' } } })
    const handler = vi.fn()
    client.onUnauthorized(handler)
    client.setToken(token)
    const error = await failureOf(client.request({ path: '/x', auth }))
    expect(handler.mock.calls).toEqual(called ? [[error]] : [])
  })

  it.each([
    [426, 'client_update_required', true],
    [426, 'other', false],
    [400, 'client_update_required', false],
  ])('%i with %s → update handler called: %s', async (status, code, called) => {
    const { client } = clientWith({ status, body: { error: { code, message: 'm', details: { min_version: '3.0.0' } } } })
    const handler = vi.fn()
    client.onUpdateRequired(handler)
    const error = await failureOf(client.request({ path: '/x', auth: false }))
    expect(handler.mock.calls).toEqual(called ? [[error]] : [])
  })
})
