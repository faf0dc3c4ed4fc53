import { fileURLToPath } from 'node:url'

export const repositoryRoot = fileURLToPath(new URL('../../../', import.meta.url))
export const serverBinary = process.env.COFFERMASTER_SERVER_BIN ?? `${repositoryRoot}build/coffermaster-server`
export const shellBinary = process.env.COFFERMASTER_SHELL_BIN ?? `${repositoryRoot}build/coffermaster`
export const pageRoot = `${repositoryRoot}dist`
