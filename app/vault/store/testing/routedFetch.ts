import type { FetchImplementation } from '@/core/api/client'

export interface RoutedRequest {
  method: string
  path: string
  query: URLSearchParams
  body: any
}

export type RouteAnswer = { status?: number; body?: unknown } | Error

/** A fake server by route: `'GET /sync'` → handler. Unrouted requests answer 404. */
export function routedFetch(routes: Record<string, (request: RoutedRequest) => RouteAnswer | Promise<RouteAnswer>>) {
  const log: RoutedRequest[] = []
  const fetch: FetchImplementation = async (input, init) => {
    const url = new URL(input)
    const path = url.pathname.replace(/^\/api\/v1/, '')
    const request: RoutedRequest = {
      method: init.method ?? 'GET',
      path,
      query: url.searchParams,
      body: typeof init.body === 'string' ? JSON.parse(init.body) : undefined,
    }
    log.push(request)
    const route = Object.entries(routes).find(([pattern]) => {
      const [method, template] = pattern.split(' ') as [string, string]
      return method === request.method && new RegExp(`^${template.replace(/:\w+/g, '[^/]+')}$`).test(path)
    })
    const answer = route ? await route[1](request) : { status: 404, body: { error: { code: 'not_found', message: 'Nicht gefunden.' } } }
    if (answer instanceof Error) throw answer
    const status = answer.status ?? 200
    return new Response(status === 204 ? null : JSON.stringify(answer.body ?? {}), { status, headers: { 'content-type': 'application/json' } })
  }
  return { fetch, log }
}

export function errorAnswer(status: number, code: string, details?: Record<string, unknown>) {
  return { status, body: { error: { code, message: code, details } } }
}
