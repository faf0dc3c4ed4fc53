function at(sorted, fraction) {
    return sorted[Math.min(sorted.length - 1, Math.ceil(fraction * sorted.length) - 1)] ?? NaN;
}
export function timings(values) {
    if (values.length === 0)
        throw new Error('no samples');
    const sorted = [...values].sort((a, b) => a - b);
    return { median: at(sorted, 0.5), p95: at(sorted, 0.95), best: sorted[0], worst: sorted[sorted.length - 1], runs: sorted.length };
}
/** Milliseconds as the benchmarks print them: whole above 100, one decimal below. */
export const ms = (value) => (Number.isNaN(value) ? '?' : value >= 100 ? value.toFixed(0) : value.toFixed(1));
export const ratio = (value, base) => (value / base).toFixed(2);
