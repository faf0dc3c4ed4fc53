import { ApiError, errorFromAnswer, INVALID_RESPONSE_MESSAGE, networkError } from './apiError'

export type ClientPlatform = 'desktop' | 'web'

/** Sent with every request so the server can refuse clients that are too old. */
export interface ClientInfo {
  version: string
  platform: ClientPlatform
}

export type FetchImplementation = (input: string, init: RequestInit) => Promise<Response>

export type QueryValue = string | number | boolean | null | undefined

export interface RequestOptions {
  method?: string
  /** Begins with `/`; appended to the base address. */
  path: string
  query?: Record<string, QueryValue>
  /** Any JSON value; leave it out to send no body. */
  body?: unknown
  /** Send the session token (default true). */
  auth?: boolean
  timeoutMs?: number
  signal?: AbortSignal
}

export const DEFAULT_BASE = '/api/v1'
export const DEFAULT_TIMEOUT_MS = 30_000

export interface ApiClientOptions {
  base?: string
  clientInfo?: ClientInfo | null
  timeoutMs?: number
  fetch?: FetchImplementation
}

// Looked up at call time so that a fetch replaced on the global scope is honoured, and called
// unbound-free: browsers throw "Illegal invocation" when fetch loses its global receiver.
const platformFetch: FetchImplementation = (input, init) => globalThis.fetch(input, init)

export function stripTrailingSlashes(address: string): string {
  return address.replace(/\/+$/, '')
}

/** The API base of a server address: `https://vault.example/` → `https://vault.example/api/v1`. */
export function apiBaseFor(serverAddress: string): string {
  return `${stripTrailingSlashes(serverAddress)}${DEFAULT_BASE}`
}

/**
 * The one HTTP client through which all server traffic goes. It never retries on its own:
 * repetitions come from the periodic synchronisation and from the user.
 */
export class ApiClient {
  private base: string
  private readonly defaultTimeoutMs: number
  private token: string | null = null
  private clientInfo: ClientInfo | null
  private fetchImplementation: FetchImplementation
  private unauthorizedHandler: ((error: ApiError) => void) | null = null
  private updateRequiredHandler: ((error: ApiError) => void) | null = null
  private readonly baseListeners = new Set<() => void>()

  constructor(options: ApiClientOptions = {}) {
    this.base = stripTrailingSlashes(options.base ?? DEFAULT_BASE)
    this.defaultTimeoutMs = options.timeoutMs ?? DEFAULT_TIMEOUT_MS
    this.clientInfo = options.clientInfo ?? null
    this.fetchImplementation = options.fetch ?? platformFetch
  }

  get baseUrl(): string {
    return this.base
  }

  setBaseUrl(address: string): void {
    this.base = stripTrailingSlashes(address)
    for (const listener of this.baseListeners) listener()
  }

  /** Calls `listener` after every change of the base address; yields the operation that stops it. */
  onBaseUrlChange(listener: () => void): () => void {
    this.baseListeners.add(listener)
    return () => this.baseListeners.delete(listener)
  }

  setClientInfo(info: ClientInfo | null): void {
    this.clientInfo = info
  }

  setToken(token: string | null): void {
    this.token = token
  }

  getToken(): string | null {
    return this.token
  }

  onUnauthorized(handler: ((error: ApiError) => void) | null): void {
    this.unauthorizedHandler = handler
  }

  onUpdateRequired(handler: ((error: ApiError) => void) | null): void {
    this.updateRequiredHandler = handler
  }

  setFetch(implementation: FetchImplementation | null): void {
    this.fetchImplementation = implementation ?? platformFetch
  }

  async request<T = unknown>(options: RequestOptions): Promise<T> {
    const authenticated = (options.auth ?? true) && this.token !== null
    const hasBody = options.body !== undefined
    const abort = new AbortController()
    const timer = setTimeout(() => abort.abort(), options.timeoutMs ?? this.defaultTimeoutMs)
    const cancel = () => abort.abort()
    if (options.signal?.aborted) abort.abort()
    options.signal?.addEventListener('abort', cancel)
    try {
      let response: Response
      try {
        response = await this.fetchImplementation(this.addressOf(options), {
          method: options.method ?? 'GET',
          headers: this.headersFor(authenticated, hasBody),
          body: hasBody ? JSON.stringify(options.body) : undefined,
          cache: 'no-store',
          // The bearer header is the only credential; cookies of the server's origin never ride along.
          credentials: 'omit',
          signal: abort.signal,
        })
      } catch {
        throw networkError()
      }
      if (response.status === 204) return undefined as T
      const body = await readJsonBody(response)
      if (response.status < 200 || response.status > 299) {
        const error = errorFromAnswer(response.status, response.headers.get('Retry-After'), body)
        if (response.status === 401 && authenticated) this.unauthorizedHandler?.(error)
        if (response.status === 426 && error.code === 'client_update_required') this.updateRequiredHandler?.(error)
        throw error
      }
      if (body === undefined) {
        throw new ApiError({ code: 'invalid_response', status: response.status, message: INVALID_RESPONSE_MESSAGE })
      }
      return body as T
    } finally {
      clearTimeout(timer)
      options.signal?.removeEventListener('abort', cancel)
    }
  }

  private addressOf(options: RequestOptions): string {
    const address = this.base + options.path
    const query = new URLSearchParams()
    for (const [name, value] of Object.entries(options.query ?? {})) {
      if (value !== null && value !== undefined) query.append(name, String(value))
    }
    const encoded = query.toString()
    return encoded ? `${address}?${encoded}` : address
  }

  private headersFor(authenticated: boolean, hasBody: boolean): Record<string, string> {
    const headers: Record<string, string> = { Accept: 'application/json' }
    if (hasBody) headers['Content-Type'] = 'application/json'
    if (authenticated) headers.Authorization = `Bearer ${this.token}`
    if (this.clientInfo) {
      headers['X-Client-Version'] = this.clientInfo.version
      headers['X-Client-Platform'] = this.clientInfo.platform
    }
    return headers
  }
}

/** The parsed JSON body, or undefined when the body is empty, unreadable or not JSON. */
async function readJsonBody(response: Response): Promise<unknown> {
  let text: string
  try {
    text = await response.text()
  } catch {
    return undefined
  }
  if (text === '') return undefined
  try {
    return JSON.parse(text) as unknown
  } catch {
    return undefined
  }
}
