export const RECOVERY_WORD_COUNT = 12

/** Splits typed or pasted text into lower-case words at white space, "," and ";". */
export function splitRecoveryWords(text: string): string[] {
  return text
    .split(/[\s,;]+/)
    .map((piece) => piece.trim().toLowerCase())
    .filter((piece) => piece.length > 0)
}

export interface Distribution {
  words: string[]
  /** Index of the field that takes the focus: the one after the last filled, or the last field. */
  focus: number
}

/** Puts the words into the fields from `start` on; words beyond the last field are dropped. */
export function distributeRecoveryWords(fields: readonly string[], start: number, words: readonly string[]): Distribution {
  const next = [...fields]
  words.slice(0, RECOVERY_WORD_COUNT - start).forEach((word, offset) => {
    next[start + offset] = word
  })
  return { words: next, focus: Math.min(start + words.length, RECOVERY_WORD_COUNT - 1) }
}

export function emptyRecoveryWords(): string[] {
  return Array.from({ length: RECOVERY_WORD_COUNT }, () => '')
}
