export type GeneratorMode = 'random' | 'words' | 'pin'

export interface RandomOptions {
  length: number
  uppercase: boolean
  digits: boolean
  symbols: boolean
  avoidSimilar: boolean
}

export interface WordsOptions {
  count: number
  capitalize: boolean
  appendNumber: boolean
}

export interface PinOptions {
  length: number
}

export type GeneratorRequest =
  | ({ mode: 'random' } & Partial<RandomOptions>)
  | ({ mode: 'words' } & Partial<WordsOptions>)
  | ({ mode: 'pin' } & Partial<PinOptions>)

interface Range {
  min: number
  max: number
  fallback: number
}

export const generatorRanges = {
  randomLength: { min: 8, max: 64, fallback: 20 },
  wordCount: { min: 3, max: 10, fallback: 6 },
  pinLength: { min: 4, max: 12, fallback: 6 },
} as const satisfies Record<string, Range>

export const defaultRandomOptions: RandomOptions = {
  length: generatorRanges.randomLength.fallback,
  uppercase: true,
  digits: true,
  symbols: true,
  avoidSimilar: false,
}

export const defaultWordsOptions: WordsOptions = { count: generatorRanges.wordCount.fallback, capitalize: false, appendNumber: false }

export const defaultPinOptions: PinOptions = { length: generatorRanges.pinLength.fallback }

/** Slider values arrive as anything: not a finite number gives the default, otherwise truncate and clamp. */
export function clampOption(value: unknown, range: Range): number {
  if (typeof value !== 'number' || !Number.isFinite(value)) return range.fallback
  return Math.min(range.max, Math.max(range.min, Math.trunc(value)))
}
