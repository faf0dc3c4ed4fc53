import { probe, PROBE_TIMEOUT_MS, type ProbeOptions } from './probe'
import { ServerUrlError } from './serverUrlError'
import { setCurrentServerAddress } from './serverAddress'

/** The two shell operations that connecting needs; the platform bridge provides them. */
export interface ServerUrlStore {
  /** Yields the normalised address or fails with a `ServerUrlError`. */
  validateServerUrl(url: string): Promise<string>
  /** Stores the address and yields it as stored. */
  setServerUrl(url: string): Promise<string>
}

/**
 * Validates, probes, stores and adopts a server address typed by the user. Nothing is stored
 * for an address where no Coffermaster server answers.
 */
export async function connectServer(input: string, shell: ServerUrlStore, probeOptions?: ProbeOptions): Promise<string> {
  const normalised = await shell.validateServerUrl(input)
  if (!(await probe(normalised, PROBE_TIMEOUT_MS, probeOptions))) throw new ServerUrlError('unreachable')
  const stored = await shell.setServerUrl(normalised)
  setCurrentServerAddress(stored)
  return stored
}
