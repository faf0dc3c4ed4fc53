import type { ApiClient } from '../client'
import { isApiError } from '../apiError'
import type { AccountBundle, Kdf, SessionGrant } from './wireTypes'
import { normaliseEmail } from './path'
import { isJsonObject } from '../jsonObject'

export interface ClientVersionPolicy {
  latest_version: string
  min_version: string
}

export interface MetaInfo {
  server_version: string
  api_version: string
  release_notes_url: string | null
  clients: Partial<Record<'desktop' | 'web', ClientVersionPolicy>>
}

export interface SetupStatus {
  setup_required: boolean
  kdf_defaults: Kdf
}

export function systemEndpoints(client: ApiClient) {
  return {
    /** A degraded server answers 503 with its report; that report is still the result. */
    async getHealth(): Promise<Record<string, unknown>> {
      try {
        return await client.request<Record<string, unknown>>({ path: '/health', auth: false })
      } catch (error) {
        if (isApiError(error) && error.status === 503 && isJsonObject(error.body)) {
          return isJsonObject(error.body.error) && isJsonObject(error.body.error.details) ? error.body.error.details : error.body
        }
        throw error
      }
    },

    async getMeta(): Promise<MetaInfo> {
      return client.request<MetaInfo>({ path: '/meta', auth: false })
    },

    async getSetupStatus(): Promise<SetupStatus> {
      return client.request<SetupStatus>({ path: '/setup/status', auth: false })
    },

    async setup(bundle: AccountBundle, email: string): Promise<SessionGrant> {
      return client.request<SessionGrant>({
        method: 'POST',
        path: '/setup',
        auth: false,
        body: { ...pickAccountBundle(bundle), email: normaliseEmail(email) },
      })
    },
  }
}

/** Copies exactly the bundle's members, so nothing else a caller's object holds is sent. */
export function pickAccountBundle(bundle: AccountBundle): AccountBundle {
  const pc = bundle.private_collection
  return {
    name: bundle.name.trim(),
    kdf: bundle.kdf,
    salt: bundle.salt,
    auth_hash: bundle.auth_hash,
    public_key: bundle.public_key,
    encrypted_private_key: bundle.encrypted_private_key,
    recovery_encrypted_private_key: bundle.recovery_encrypted_private_key,
    encrypted_recovery_key: bundle.encrypted_recovery_key,
    recovery_auth_hash: bundle.recovery_auth_hash,
    private_collection: { id: pc.id, encrypted_metadata: pc.encrypted_metadata, wrapped_key: pc.wrapped_key },
    device_name: bundle.device_name,
  }
}
