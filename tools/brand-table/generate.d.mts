export interface BrandSource {
  name: string
  version: string
  bySlug: ReadonlyMap<string, { slug: string; title: string; hex: string; path: string }>
}

export const HOSTS_FILE: string
export const OUTPUT_FILE: string
export const SOURCES: string[]
export const SLUG_ALIASES: Record<string, string>
export function loadSource(name: string): Promise<BrandSource>
export function brandKeys(): string[]
export function renderBrandRows(keys: readonly string[], sources: readonly BrandSource[], aliases?: Record<string, string>): string
export function generate(): Promise<string>
