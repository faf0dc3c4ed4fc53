import { spawn, spawnSync } from 'node:child_process'
import { expect, test } from '@playwright/test'
import { invokeShell, startShell, type RunningShell } from '../support/shellProcess'

// The clipboard is observed from outside, as another program on the same display sees it.
function copyElsewhere(shell: RunningShell, text: string): Promise<void> {
  // xclip keeps serving the selection from a background process until someone else takes it.
  const writer = spawn('xclip', ['-selection', 'clipboard', '-i'], { env: shell.env, stdio: ['pipe', 'ignore', 'ignore'] })
  writer.stdin.end(text)
  return new Promise((resolve, reject) => writer.once('exit', (code) => (code === 0 ? resolve() : reject(new Error(`xclip ${code}`)))))
}

/** The clipboard's text, or null when it holds none. */
function clipboardText(shell: RunningShell): string | null {
  const reader = spawnSync('xclip', ['-o', '-selection', 'clipboard'], { env: shell.env, encoding: 'utf8', timeout: 5_000 })
  return reader.status === 0 ? reader.stdout : null
}

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms))
// Longer than the one-second delay used below, with room for a slow machine.
const pastTheDelay = 3_000

test.describe('clipboard auto-clear', () => {
  let shell: RunningShell

  test.beforeAll(async () => {
    shell = await startShell()
  })
  test.afterAll(async () => {
    await shell?.stop()
  })

  const invoke = (command: string, args?: unknown) => invokeShell(shell, command, args)

  test('clears the copied text after the delay when the clipboard still holds it', async () => {
    await copyElsewhere(shell, 'korrekt Pferd Batterie')
    expect(clipboardText(shell)).toBe('korrekt Pferd Batterie')
    expect(await invoke('clipboard_arm_clear', { text: 'korrekt Pferd Batterie', seconds: 0 })).toEqual({ ok: true, value: null })
    await expect.poll(() => clipboardText(shell), { timeout: 15_000 }).toBeNull()
  })

  test.describe('leaves the clipboard alone', () => {
    const cases: { name: string; copied: string; armed: string; between?: string; disarm?: boolean }[] = [
      { name: 'when something else was copied meanwhile', copied: 'erstes', armed: 'erstes', between: 'zweites' },
      { name: 'after a disarm', copied: 'geheim', armed: 'geheim', disarm: true },
      { name: 'when it differs by a trailing line feed', copied: 'geheim\n', armed: 'geheim' },
      { name: 'for an empty armed text', copied: '', armed: '' },
    ]
    for (const c of cases) {
      test(c.name, async () => {
        await copyElsewhere(shell, c.copied)
        expect(await invoke('clipboard_arm_clear', { text: c.armed, seconds: 1 })).toEqual({ ok: true, value: null })
        if (c.between !== undefined) await copyElsewhere(shell, c.between)
        if (c.disarm) expect(await invoke('clipboard_disarm_clear')).toEqual({ ok: true, value: null })
        await pause(pastTheDelay)
        expect(clipboardText(shell)).toBe(c.between ?? c.copied)
      })
    }
  })

  test('a later arm replaces an earlier one', async () => {
    await copyElsewhere(shell, 'alt')
    await invoke('clipboard_arm_clear', { text: 'alt', seconds: 1 })
    await invoke('clipboard_arm_clear', { text: 'neu', seconds: 3600 })
    await pause(pastTheDelay)
    expect(clipboardText(shell)).toBe('alt')
  })

  test('the bridge refuses ill-typed arguments before the command runs', async () => {
    for (const args of [
      { text: 'x', seconds: -1 },
      { text: 'x', seconds: 2.5 },
      { text: 'x', seconds: '5' },
      { text: 'x' },
      { seconds: 5 },
      { text: 5, seconds: 5 },
    ]) {
      const result = await invoke('clipboard_arm_clear', args)
      expect(result.ok, JSON.stringify(args)).toBe(false)
      expect(result.value).toMatch(/clipboard_arm_clear/)
    }
    expect(await invoke('clipboard_disarm_clear', {})).toEqual({ ok: true, value: null })
    expect(await invoke('clipboard_arm_clear', { text: 'x', seconds: 2e19 })).toMatchObject({ ok: false })
  })
})
