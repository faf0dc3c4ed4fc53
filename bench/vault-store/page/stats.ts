import { timings, type Timings } from '../../support/timings'

export { timings, type Timings }

/**
 * Timings of repeated runs. The machine is shared, so every run is taken twice: wall-clock time,
 * and the CPU time of the page's main thread, which other processes hardly disturb (the driver
 * exposes `benchCpuNow`; opened by hand, the page has none and CPU figures read NaN).
 */
export interface Sample {
  wall: number
  cpu: number
}

export interface Measured {
  wall: Timings
  /** The page's main thread only: the browser's database work runs in another process. */
  cpu: Timings
}

export function measured(samples: readonly Sample[]): Measured {
  return { wall: timings(samples.map((s) => s.wall)), cpu: timings(samples.map((s) => s.cpu)) }
}

const cpuNow = (): Promise<number> => (window as { benchCpuNow?: () => Promise<number> }).benchCpuNow?.() ?? Promise.resolve(NaN)

async function rawSample(run: () => unknown): Promise<Sample> {
  const cpuBefore = await cpuNow()
  const start = performance.now()
  await run()
  const wall = performance.now() - start
  return { wall, cpu: (await cpuNow()) - cpuBefore }
}

/** What reading the CPU time itself costs the main thread (about a millisecond), taken off every sample. */
let cpuOverhead: Promise<number> | null = null

/** One run, awaited: its wall-clock milliseconds and the main thread's CPU milliseconds. */
export async function sample(run: () => unknown): Promise<Sample> {
  cpuOverhead ??= (async () => {
    const empty: number[] = []
    for (let i = 0; i < 21; i++) empty.push((await rawSample(() => undefined)).cpu)
    return timings(empty).median
  })()
  const overhead = await cpuOverhead
  const { wall, cpu } = await rawSample(run)
  return { wall, cpu: Math.max(0, cpu - overhead) }
}

/**
 * Runs `measure` with idle callbacks held back (they run when it is done): a step that leaves
 * work to idle time, as hydrate leaves the search texts, would otherwise have that work counted in
 * whichever sample happens to wait for the CPU clock while the page is idle.
 */
export async function withIdleWorkHeld<T>(measure: () => Promise<T>): Promise<T> {
  const native = window.requestIdleCallback
  const held: IdleRequestCallback[] = []
  window.requestIdleCallback = (callback) => held.push(callback)
  try {
    return await measure()
  } finally {
    window.requestIdleCallback = native
    for (const callback of held) native(callback)
  }
}
