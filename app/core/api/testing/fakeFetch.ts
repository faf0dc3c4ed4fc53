import type { FetchImplementation } from '../client'

export interface RecordedRequest {
  url: string
  method: string
  headers: Record<string, string>
  body: unknown
  init: RequestInit
}

export interface FakeAnswer {
  status?: number
  body?: unknown
  /** Sent as is, instead of `body` as JSON. */
  text?: string
  headers?: Record<string, string>
}

/**
 * A replaceable transport for tests: records every request and answers from a queue (the last
 * answer repeats). An answer given as an Error makes sending fail.
 */
export function fakeFetch(...answers: (FakeAnswer | Error)[]) {
  const requests: RecordedRequest[] = []
  const fetch: FetchImplementation = async (url, init) => {
    requests.push({
      url,
      method: init.method ?? 'GET',
      headers: { ...(init.headers as Record<string, string>) },
      body: typeof init.body === 'string' ? JSON.parse(init.body) : undefined,
      init,
    })
    // As the platform's fetch does: a cancelled signal fails the request.
    if (init.signal?.aborted) throw new DOMException('Aborted', 'AbortError')
    const answer = answers.length > 1 ? answers.shift()! : answers[0] ?? { status: 204 }
    if (answer instanceof Error) throw answer
    const status = answer.status ?? 200
    const text = answer.text ?? (answer.body === undefined ? '' : JSON.stringify(answer.body))
    return new Response(status === 204 ? null : text, { status, headers: answer.headers })
  }
  return {
    fetch,
    requests,
    get last(): RecordedRequest {
      const request = requests[requests.length - 1]
      if (!request) throw new Error('no request was sent')
      return request
    },
  }
}
