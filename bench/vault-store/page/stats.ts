/** Figures of repeated timings; the machine is shared, so medians rather than single runs. */
export interface Timings {
  median: number
  p95: number
  best: number
  worst: number
  runs: number
}

function at(sorted: readonly number[], fraction: number): number {
  return sorted[Math.min(sorted.length - 1, Math.ceil(fraction * sorted.length) - 1)] ?? NaN
}

export function timings(samples: readonly number[]): Timings {
  if (samples.length === 0) throw new Error('no samples')
  const sorted = [...samples].sort((a, b) => a - b)
  return { median: at(sorted, 0.5), p95: at(sorted, 0.95), best: sorted[0]!, worst: sorted[sorted.length - 1]!, runs: sorted.length }
}

/** Milliseconds one run takes, awaited. */
export async function timeOnce(run: () => unknown): Promise<number> {
  const start = performance.now()
  await run()
  return performance.now() - start
}
