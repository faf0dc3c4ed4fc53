// The shell's own dialogs (save, print) on its virtual display, answered with the keyboard as a
// user would, through xdotool.
import { execFile } from 'node:child_process'
import { promisify } from 'node:util'

const run = promisify(execFile)

/** The visible windows of the shell's display whose title matches `title` (a regular expression). */
export async function visibleWindows(env: NodeJS.ProcessEnv, title: string): Promise<string[]> {
  const found = await run('xdotool', ['search', '--onlyvisible', '--name', title], { env }).catch(() => ({ stdout: '' }))
  return found.stdout.split('\n').filter(Boolean)
}

/**
 * Presses `key` in the window titled `title` until it has gone. A dialog that is still being built
 * can miss the key or vanish between search and key, so this repeats rather than trusting one press.
 *
 * The release always goes through the X server. xdotool fakes a key through the server when the
 * window it is given has the focus and sends it to that window otherwise, deciding anew for the
 * release: a dialog that closes on the press is gone before its release, so `key --window` would
 * send that release to no window, the server would keep the key held, and its auto-repeat would
 * type it into the page and accept the next dialog the moment it opens. (xdotool's `key` takes
 * every argument after it as a key, so the release cannot follow in the same run.)
 */
export async function answerDialog(env: NodeJS.ProcessEnv, title: string, key = 'Return'): Promise<void> {
  let pressed = false
  for (const deadline = Date.now() + 90_000; Date.now() < deadline; ) {
    const windows = await visibleWindows(env, title)
    if (windows.length === 0 && pressed) return
    for (const window of windows) {
      await run('xdotool', ['keydown', '--window', window, key], { env }).catch(() => {})
      await run('xdotool', ['keyup', key], { env }).catch(() => {})
      pressed = true
    }
    await new Promise((resolve) => setTimeout(resolve, 1000))
  }
  const shown = await Promise.all(
    (await visibleWindows(env, '.')).map(async (id) => (await run('xdotool', ['getwindowname', id], { env }).catch(() => ({ stdout: '?' }))).stdout.trim()),
  )
  throw new Error(`no window "${title}" was answered; the visible windows: ${JSON.stringify(shown)}`)
}
