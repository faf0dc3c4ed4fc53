import { wordlist } from '@scure/bip39/wordlists/english.js'
import { requireSodium } from '@/vault/crypto/sodium'
import {
  clampOption,
  defaultRandomOptions,
  defaultWordsOptions,
  generatorRanges,
  type GeneratorRequest,
  type RandomOptions,
  type WordsOptions,
} from './generatorOptions'

export const characterSets = {
  lower: 'abcdefghijklmnopqrstuvwxyz',
  upper: 'ABCDEFGHIJKLMNOPQRSTUVWXYZ',
  digits: '0123456789',
  symbols: '!#$%&*+-=?@^_~',
  similar: 'O0oIl1|',
} as const

/** Uniform over 0 … upper − 1, without modulo bias. */
function uniform(upper: number): number {
  return requireSodium().randombytes_uniform(upper)
}

function pick(characters: string): string {
  return characters[uniform(characters.length)]!
}

/** Fisher–Yates from the last position down to 1, each swapped with a uniform position at or before it. */
function shuffle<T>(items: T[]): T[] {
  for (let i = items.length - 1; i >= 1; i--) {
    const j = uniform(i + 1)
    ;[items[i], items[j]] = [items[j]!, items[i]!]
  }
  return items
}

function randomPassword(options: Partial<RandomOptions>): string {
  const { uppercase, digits, symbols, avoidSimilar } = { ...defaultRandomOptions, ...options }
  const length = clampOption(options.length, generatorRanges.randomLength)
  const strip = (set: string) => (avoidSimilar ? [...set].filter((c) => !characterSets.similar.includes(c)).join('') : set)
  const classes = [
    characterSets.lower,
    ...(uppercase ? [characterSets.upper] : []),
    ...(digits ? [characterSets.digits] : []),
    ...(symbols ? [characterSets.symbols] : []),
  ].map(strip)
  const union = classes.join('')
  const characters = classes.map(pick)
  while (characters.length < length) characters.push(pick(union))
  return shuffle(characters).join('')
}

function wordPassword(options: Partial<WordsOptions>): string {
  const { capitalize, appendNumber } = { ...defaultWordsOptions, ...options }
  const count = clampOption(options.count, generatorRanges.wordCount)
  const elements: string[] = []
  for (let i = 0; i < count; i++) {
    const word = wordlist[uniform(wordlist.length)]!
    elements.push(capitalize ? word[0]!.toUpperCase() + word.slice(1) : word)
  }
  if (appendNumber) elements.push(String(uniform(100)))
  return elements.join('-')
}

function pin(length: unknown): string {
  const digits = clampOption(length, generatorRanges.pinLength)
  let text = ''
  for (let i = 0; i < digits; i++) text += pick(characterSets.digits)
  return text
}

/** One candidate password; every random choice is uniform over its range. */
export function generatePassword(request: GeneratorRequest): string {
  switch (request.mode) {
    case 'random':
      return randomPassword(request)
    case 'words':
      return wordPassword(request)
    case 'pin':
      return pin(request.length)
  }
}
