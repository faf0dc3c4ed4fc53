import { afterEach, describe, expect, it } from 'vitest'
import { createDesktopBridge } from '@/core/platform/desktopBridge'
import { fakeShellIpc } from '@/core/platform/testing'
import { setLocale } from '@/i18n'
import { resetLocaleState } from '@/i18n/localeState'
import { followDialogLanguage } from './dialogLanguage'

afterEach(() => resetLocaleState())

describe("the shell's dialog language", () => {
  it('follows the page: now, on every change, and no more once stopped', () => {
    resetLocaleState()
    const shell = fakeShellIpc()
    const stop = followDialogLanguage(createDesktopBridge(shell.ipc))
    setLocale('pt-BR', { persist: false })
    setLocale('es', { persist: false })
    stop()
    setLocale('en', { persist: false })
    expect(shell.calls).toEqual([
      { command: 'set_language', args: { language: 'de' } },
      { command: 'set_language', args: { language: 'pt-BR' } },
      { command: 'set_language', args: { language: 'es' } },
    ])
  })
})
