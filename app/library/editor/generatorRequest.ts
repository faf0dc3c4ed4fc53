import {
  clampOption,
  defaultPinOptions,
  defaultRandomOptions,
  defaultWordsOptions,
  generatePassword,
  generatorRanges,
  type GeneratorMode,
  type GeneratorRequest,
} from '@/vault/generator'

/** The generator panel's options: every mode keeps its own while the panel is open. */
export function defaultGeneratorState() {
  return {
    mode: 'random' as GeneratorMode,
    random: { ...defaultRandomOptions },
    words: { ...defaultWordsOptions },
    pin: { ...defaultPinOptions },
  }
}

export type GeneratorState = ReturnType<typeof defaultGeneratorState>

export const SLIDER_RANGES = {
  random: generatorRanges.randomLength,
  words: generatorRanges.wordCount,
  pin: generatorRanges.pinLength,
} as const

export function requestOf(state: GeneratorState): GeneratorRequest {
  if (state.mode === 'words') return { mode: 'words', ...state.words }
  if (state.mode === 'pin') return { mode: 'pin', ...state.pin }
  return { mode: 'random', ...state.random }
}

/** The slider's value for the mode (length or number of words). */
export function sliderValue(state: GeneratorState): number {
  return state.mode === 'words' ? state.words.count : state.mode === 'pin' ? state.pin.length : state.random.length
}

/** Sets the slider's option, clamped to the mode's range. */
export function setSlider(state: GeneratorState, raw: unknown): void {
  const value = clampOption(typeof raw === 'string' ? Number(raw) : raw, SLIDER_RANGES[state.mode])
  if (state.mode === 'words') state.words.count = value
  else if (state.mode === 'pin') state.pin.length = value
  else state.random.length = value
}

/** A candidate for the options, or "" when generating failed (the preview then stays empty). */
export function candidateFor(state: GeneratorState): string {
  try {
    return generatePassword(requestOf(state))
  } catch {
    return ''
  }
}
