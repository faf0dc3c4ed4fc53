/**
 * What the page records for the library benchmark: installed with `addInitScript` before any of
 * the page's own scripts, it only observes (timestamps of input events, the key derivation
 * worker's answer, the local database's reads, long tasks and long animation frames) and waits
 * for a screen state to reach a painted frame. Everything lives inside `installProbe`, which
 * Playwright sends to the page as source text.
 */

/** A condition on the screen that a measured step waits for. */
export type ProbeTarget =
  /** The list column's header names the query, so its hits are rendered in the same update. */
  | { kind: 'searchShows'; query: string }
  /** A row of the list is rendered and no lock dialog covers it. */
  | { kind: 'firstRow' }
  /** The route names the entry and the detail's heading has changed from `previousTitle`. */
  | { kind: 'detailOf'; id: string; previousTitle: string }

export interface Painted {
  /** When the condition first held, checked as the page changed the document. */
  dom: number
  /** The start of the next animation frame's callbacks. */
  frame: number
  /** The first task after that frame: it has been painted. */
  painted: number
}

export interface DatabaseRead {
  store: string
  issued: number
  arrived: number
  count: number
}

export interface ScrollFrame {
  at: number
  rows: number
  lastPosition: number
}

export interface ScrollRun {
  frames: ScrollFrame[]
  setSize: number
  scrollHeight: number
}

export interface LongFrame {
  start: number
  duration: number
  blocking: number
  renderStart: number
  styleAndLayoutStart: number
  /** The longest scripts of the frame: where they came from and how long they ran. */
  scripts: { source: string; duration: number }[]
}

export interface BenchProbe {
  keydowns: { key: string; at: number }[]
  clicks: number[]
  /** After the page's own input handlers (and their reactive updates) ran. */
  inputsHandled: number[]
  kdfAnswers: number[]
  reads: DatabaseRead[]
  longTasks: { start: number; duration: number }[]
  /** Animation frames over 50 ms since the last reset, with their longest scripts. */
  readonly longFrames: LongFrame[]
  reset(): void
  arm(target: ProbeTarget): void
  settled(timeoutMs: number): Promise<Painted>
  /** The title in the detail's heading, or '' when no entry detail is shown. */
  detailTitle(): string
  /** Ids of the list rows that lie wholly inside the list's visible area, except the selected one. */
  visibleRowIds(): string[]
  scrollListTo(top: number): void
  scrollThrough(stepPx: number): Promise<ScrollRun>
}

declare global {
  interface Window {
    __bench: BenchProbe
  }
}

export function installProbe(): void {
  if (window.__bench) return
  const now = () => performance.now()

  const observe = (type: string, take: (entry: PerformanceEntry) => void) => {
    try {
      new PerformanceObserver((list) => list.getEntries().forEach(take)).observe({ type, buffered: true })
    } catch {
      // An entry type this browser does not know stays empty.
    }
  }

  const listbox = () => document.querySelector<HTMLElement>('[role="listbox"]')
  const listScroller = (): HTMLElement | null => {
    let node = listbox()?.parentElement ?? null
    while (node && !/(auto|scroll)/.test(getComputedStyle(node).overflowY)) node = node.parentElement
    return node
  }
  const detailHeading = () => document.querySelector('#main section[aria-label] h2')

  const checks: Record<ProbeTarget['kind'], (target: never) => boolean> = {
    searchShows: (target: Extract<ProbeTarget, { kind: 'searchShows' }>) => {
      const column = document.querySelector('section[aria-label] h1')?.closest('section')
      return !!column?.querySelector('header')?.textContent?.includes(`„${target.query}“`)
    },
    firstRow: () => !!document.querySelector('[role="listbox"] [role="option"]') && !document.querySelector('[role="dialog"][aria-modal="true"]'),
    detailOf: (target: Extract<ProbeTarget, { kind: 'detailOf' }>) => {
      const title = detailHeading()?.textContent?.trim() ?? ''
      return location.pathname.endsWith(`/${target.id}`) && title !== '' && title !== target.previousTitle
    },
  }

  type RawLongFrame = PerformanceEntry & {
    blockingDuration: number
    renderStart: number
    styleAndLayoutStart: number
    scripts: { duration: number; invoker: string; sourceFunctionName: string }[]
  }
  const rawFrames: RawLongFrame[] = []

  let waiting: Promise<Painted> | null = null
  const probe: BenchProbe = {
    keydowns: [],
    clicks: [],
    inputsHandled: [],
    kdfAnswers: [],
    reads: [],
    longTasks: [],
    get longFrames() {
      return rawFrames.map((frame) => ({
        start: frame.startTime,
        duration: frame.duration,
        blocking: frame.blockingDuration,
        renderStart: frame.renderStart,
        styleAndLayoutStart: frame.styleAndLayoutStart,
        scripts: [...frame.scripts]
          .sort((a, b) => b.duration - a.duration)
          .slice(0, 3)
          .map((script) => ({ source: `${script.invoker} ${script.sourceFunctionName || ''}`.trim(), duration: script.duration })),
      }))
    },
    reset() {
      for (const list of [probe.keydowns, probe.clicks, probe.inputsHandled, probe.kdfAnswers, probe.reads, probe.longTasks, rawFrames]) list.length = 0
    },
    arm(target) {
      const check = () => (checks[target.kind] as (t: ProbeTarget) => boolean)(target)
      waiting = new Promise<Painted>((resolve) => {
        const reached = () => {
          const dom = now()
          requestAnimationFrame(() => {
            const frame = now()
            const channel = new MessageChannel()
            channel.port1.onmessage = () => resolve({ dom, frame, painted: now() })
            channel.port2.postMessage(null)
          })
        }
        if (check()) return reached()
        const observer = new MutationObserver(() => {
          if (!check()) return
          observer.disconnect()
          reached()
        })
        observer.observe(document, { subtree: true, childList: true, characterData: true, attributes: true })
      })
    },
    settled(timeoutMs) {
      const armed = waiting
      if (!armed) return Promise.reject(new Error('nothing armed'))
      waiting = null
      return new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error(`the screen did not reach the state within ${timeoutMs} ms`)), timeoutMs)
        void armed.then((painted) => {
          clearTimeout(timer)
          resolve(painted)
        })
      })
    },
    detailTitle: () => detailHeading()?.textContent?.trim() ?? '',
    visibleRowIds() {
      const scroller = listScroller()
      if (!scroller) return []
      const view = scroller.getBoundingClientRect()
      return [...scroller.querySelectorAll<HTMLElement>('[role="option"][data-entry-id][aria-selected="false"]')]
        .filter((row) => {
          const box = row.getBoundingClientRect()
          return box.top >= view.top && box.bottom <= view.bottom
        })
        .map((row) => row.dataset.entryId!)
    },
    scrollListTo(top) {
      const scroller = listScroller()
      if (scroller) scroller.scrollTop = top
    },
    scrollThrough(stepPx) {
      const scroller = listScroller()
      const box = listbox()
      if (!scroller || !box) return Promise.reject(new Error('no scrolling list'))
      const frames: ScrollFrame[] = []
      return new Promise((resolve) => {
        const tick = (at: number) => {
          const rows = box.querySelectorAll('[role="option"]')
          const last = rows[rows.length - 1]
          const lastPosition = Number(last?.getAttribute('aria-posinset') ?? 0)
          const setSize = Number(last?.getAttribute('aria-setsize') ?? 0)
          frames.push({ at, rows: rows.length, lastPosition })
          if (scroller.scrollTop + scroller.clientHeight >= scroller.scrollHeight - 1 && lastPosition === setSize) {
            resolve({ frames, setSize, scrollHeight: scroller.scrollHeight })
            return
          }
          scroller.scrollTop += stepPx
          requestAnimationFrame(tick)
        }
        requestAnimationFrame(tick)
      })
    },
  }

  window.addEventListener('keydown', (event) => probe.keydowns.push({ key: event.key, at: event.timeStamp }), true)
  window.addEventListener('click', (event) => probe.clicks.push(event.timeStamp), true)
  // Bubbling to the window comes after the field's own handler and its microtasks.
  window.addEventListener('input', () => probe.inputsHandled.push(now()))

  // The derivation worker's answer: the page's own handler runs after this listener.
  const NativeWorker = window.Worker
  window.Worker = function BenchWorker(url: string | URL, options?: WorkerOptions) {
    const worker = new NativeWorker(url, options)
    if (options?.name === 'kdf') worker.addEventListener('message', () => probe.kdfAnswers.push(now()))
    return worker
  } as unknown as typeof Worker
  window.Worker.prototype = NativeWorker.prototype

  // Reads of the local database: when each was asked for and when its answer arrived.
  const recordRead = (request: IDBRequest, store: string) => {
    const read: DatabaseRead = { store, issued: now(), arrived: NaN, count: 0 }
    probe.reads.push(read)
    request.addEventListener('success', () => {
      read.arrived = now()
      read.count = Array.isArray(request.result) ? request.result.length : request.result === undefined ? 0 : 1
    })
  }
  for (const [target, method] of [
    [IDBObjectStore.prototype, 'getAll'],
    [IDBObjectStore.prototype, 'get'],
    [IDBIndex.prototype, 'getAll'],
  ] as const) {
    const original = target[method] as (...args: unknown[]) => IDBRequest
    ;(target as unknown as Record<string, unknown>)[method] = function (this: IDBObjectStore | IDBIndex, ...args: unknown[]) {
      const request = original.apply(this, args)
      recordRead(request, this.name)
      return request
    }
  }

  observe('longtask', (entry) => probe.longTasks.push({ start: entry.startTime, duration: entry.duration }))
  // Kept as they come; reading their scripts costs time, so that waits until they are asked for.
  observe('long-animation-frame', (entry) => rawFrames.push(entry as RawLongFrame))

  window.__bench = probe
}
