/** What the clipboard service needs from wherever the clipboard lives (the shell or the browser). */
export interface ClipboardBackend {
  writeText(text: string): Promise<void>
  /** Writes HTML with a plain-text alternative; false when only the plain text could be written. */
  writeRich(text: string, html: string): Promise<boolean>
  /** The clipboard's text, or null when this page may not read it. */
  readText(): Promise<string | null>
  /** The shell's own clearing, which still runs when the page is gone. */
  armClear?(text: string, seconds: number): Promise<void>
  disarmClear?(): Promise<void>
}
