const WORD = /[\p{L}\p{N}]+/gu

/** Words as runs of Unicode letters and digits. */
export function countWords(text: string): number {
  let count = 0
  WORD.lastIndex = 0
  while (WORD.exec(text)) count++
  return count
}
