export interface FoldedText {
  text: string
  /** For every folded position, the index of the original character it came from. */
  map: number[]
}

const ASCII_ONLY = /^[\x00-\x7f]*$/
/** Folds of the characters met so far beyond ASCII; a vault has few distinct ones. */
const foldedChars = new Map<string, string>()

function foldChar(char: string): string {
  if (char.length === 1 && char.charCodeAt(0) < 0x80) return char.toLowerCase()
  let folded = foldedChars.get(char)
  if (folded === undefined) {
    folded = char.toLowerCase().normalize('NFD').replace(/\p{M}/gu, '').replace(/ß/g, 'ss')
    foldedChars.set(char, folded)
  }
  return folded
}

/**
 * Lower case, decomposed, without combining marks, "ß" as "ss"; character by character, so each
 * folded position maps back to the original character for highlighting.
 */
export function foldWithMap(original: string): FoldedText {
  if (ASCII_ONLY.test(original)) return { text: original.toLowerCase(), map: Array.from(original, (_, i) => i) }
  let text = ''
  const map: number[] = []
  let index = 0
  for (const char of original) {
    const folded = foldChar(char)
    text += folded
    for (let i = 0; i < folded.length; i++) map.push(index)
    index += char.length
  }
  return { text, map }
}

/** The folded text alone, as `foldWithMap` gives it; ASCII (most of a vault) folds in one step. */
export function foldText(original: string): string {
  if (ASCII_ONLY.test(original)) return original.toLowerCase()
  let text = ''
  for (const char of original) text += foldChar(char)
  return text
}
