// The text of a PDF the shell wrote, read with pdftotext (Debian poppler-utils).
import { execFileSync } from 'node:child_process'
import { existsSync } from 'node:fs'
import { expect } from '@playwright/test'

/** The text of `file` once it exists and is complete (pdftotext fails on a file still being written). */
export async function pdfText(file: string): Promise<string> {
  let text = ''
  await expect
    .poll(
      () => {
        if (!existsSync(file)) return false
        try {
          text = execFileSync('pdftotext', [file, '-'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] })
          return true
        } catch {
          return false
        }
      },
      { timeout: 60_000 },
    )
    .toBe(true)
  return text
}
