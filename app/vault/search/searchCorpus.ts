/**
 * The folded texts of every indexed entry in one flat string, so that a term is found with a
 * few scans of that string instead of a substring test per entry and field.
 *
 * Fields are joined with a line break, and so are entries. A term never holds a line break (the
 * query is split at whitespace, and folding never produces one), so no match spans two fields
 * or two entries.
 */

export interface CorpusEntry {
  /** The entry's folded fields, heaviest first, joined with "\n". */
  readonly folded: string
  /** Where each field after the first starts in `folded`. */
  readonly fieldStarts: readonly number[]
}

export class SearchCorpus<T extends CorpusEntry> {
  private readonly text: string
  /** Where each entry starts in `text`, plus the end. */
  private readonly starts: Int32Array

  constructor(readonly entries: readonly T[]) {
    this.text = entries.map((entry) => entry.folded).join('\n')
    this.starts = new Int32Array(entries.length + 1)
    let at = 0
    entries.forEach((entry, i) => {
      this.starts[i] = at
      at += entry.folded.length + 1
    })
    this.starts[entries.length] = at
  }

  /**
   * For every entry, the index (0 = heaviest) of the first field that contains `term`, or -1.
   * Fields are ordered heaviest first, so an entry's first occurrence decides and the scan moves
   * on to the next entry right after it.
   */
  fieldsContaining(term: string): Int8Array {
    const found = new Int8Array(this.entries.length).fill(-1)
    let entry = 0
    for (let at = this.text.indexOf(term); at >= 0; ) {
      while (this.starts[entry + 1]! <= at) entry++
      const offset = at - this.starts[entry]!
      const starts = this.entries[entry]!.fieldStarts
      let field = 0
      while (field < starts.length && starts[field]! <= offset) field++
      found[entry] = field
      entry++
      if (entry >= this.entries.length) break
      at = this.text.indexOf(term, this.starts[entry]!)
    }
    return found
  }
}
