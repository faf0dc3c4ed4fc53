import { describe, expect, it } from 'vitest'
import { detectEnvironment } from './environment'
import { findShellIpc, SHELL_IPC_GLOBAL } from './shellIpc'

const workingIpc = { invoke: async () => null, listen: async () => () => {} }

describe('detectEnvironment', () => {
  it.each([
    ['no IPC object', {}, 'web'],
    ['a working IPC object', { [SHELL_IPC_GLOBAL]: workingIpc }, 'desktop'],
    ['an IPC object without listen', { [SHELL_IPC_GLOBAL]: { invoke: workingIpc.invoke } }, 'web'],
    ['a value that is not an object', { [SHELL_IPC_GLOBAL]: 'desktop' }, 'web'],
    ['null', { [SHELL_IPC_GLOBAL]: null }, 'web'],
  ])('%s → %s', (_label, scope, expected) => {
    expect(detectEnvironment(scope)).toBe(expected)
  })

  it('hands out the very object the shell installed', () => {
    expect(findShellIpc({ [SHELL_IPC_GLOBAL]: workingIpc })).toBe(workingIpc)
  })
})
