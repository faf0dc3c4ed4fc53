export interface FoldedText {
  text: string
  /** For every folded position, the index of the original character it came from. */
  map: number[]
}

function foldChar(char: string): string {
  return char.toLowerCase().normalize('NFD').replace(/\p{M}/gu, '').replace(/ß/g, 'ss')
}

/**
 * Lower case, decomposed, without combining marks, "ß" as "ss"; character by character, so each
 * folded position maps back to the original character for highlighting.
 */
export function foldWithMap(original: string): FoldedText {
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

export function foldText(original: string): string {
  return foldWithMap(original).text
}
