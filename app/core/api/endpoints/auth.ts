import type { ApiClient } from '../client'
import type { Envelope, Kdf, SessionGrant } from './wireTypes'
import { normaliseEmail } from './path'

export interface PreloginAnswer {
  salt: string
  kdf: Kdf
}

export interface RecoveryStartAnswer {
  recovery_encrypted_private_key: Envelope
  public_key: string
  kdf_defaults: Kdf
}

export interface RecoveryCompletion {
  email: string
  recovery_auth_hash: string
  kdf: Kdf
  salt: string
  auth_hash: string
  encrypted_private_key: Envelope
  encrypted_recovery_key: Envelope
  device_name: string
}

export function authEndpoints(client: ApiClient) {
  return {
    async prelogin(email: string, signal?: AbortSignal): Promise<PreloginAnswer> {
      return client.request<PreloginAnswer>({
        method: 'POST',
        path: '/auth/prelogin',
        auth: false,
        body: { email: normaliseEmail(email) },
        signal,
      })
    },

    async login(request: { email: string; auth_hash: string; device_name: string }, signal?: AbortSignal): Promise<SessionGrant> {
      return client.request<SessionGrant>({
        method: 'POST',
        path: '/auth/login',
        auth: false,
        body: { email: normaliseEmail(request.email), auth_hash: request.auth_hash, device_name: request.device_name },
        signal,
      })
    },

    async logout(): Promise<void> {
      await client.request({ method: 'POST', path: '/auth/logout' })
    },

    async startRecovery(email: string, recoveryAuthHash: string): Promise<RecoveryStartAnswer> {
      return client.request<RecoveryStartAnswer>({
        method: 'POST',
        path: '/auth/recovery/start',
        auth: false,
        body: { email: normaliseEmail(email), recovery_auth_hash: recoveryAuthHash },
      })
    },

    async completeRecovery(request: RecoveryCompletion): Promise<SessionGrant> {
      return client.request<SessionGrant>({
        method: 'POST',
        path: '/auth/recovery/complete',
        auth: false,
        body: {
          email: normaliseEmail(request.email),
          recovery_auth_hash: request.recovery_auth_hash,
          kdf: request.kdf,
          salt: request.salt,
          auth_hash: request.auth_hash,
          encrypted_private_key: request.encrypted_private_key,
          encrypted_recovery_key: request.encrypted_recovery_key,
          device_name: request.device_name,
        },
      })
    },
  }
}
