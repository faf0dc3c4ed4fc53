import type { Account, AccountBundle, DeletionPreview } from '@/core/api/endpoints/wireTypes'
import { fastKdf } from '@/vault/testing/accountFixture'
import { createDevice } from '@/core/testing/deviceTestBed'
import { errorAnswer, routedFetch, type RoutedRequest } from '@/vault/store/testing/routedFetch'
import { syncAnswer } from '@/vault/store/testing/vaultFixtures'

// A routed stand-in for the server that knows one account, for the session and account stores' tests.
export const PASSWORD = 'richtig lang und gut'
export const ACCOUNT_ID = '3f2a1b0c-9d8e-4f70-a1b2-c3d4e5f60718'

/** A server that knows one account once `POST /setup` created it. */
export function fakeServer() {
  const state: { account: Account | null; authHash: string | null; failLogout: boolean; failSync: number | null; logoutStatus?: number; onPrelogin?: () => void; kdfDefaults: typeof fastKdf; deletionPreview?: DeletionPreview } = {
    account: null,
    authHash: null,
    failLogout: false,
    failSync: null,
    kdfDefaults: fastKdf,
  }
  const grant = () => ({ token: 'token-1', account: state.account })
  const server = routedFetch({
    'GET /setup/status': () => ({ body: { setup_required: state.account === null, kdf_defaults: state.kdfDefaults } }),
    'PUT /account/password': (r: RoutedRequest) => {
      if (r.body.current_auth_hash !== state.authHash) return errorAnswer(403, 'invalid_credentials')
      state.authHash = r.body.auth_hash
      state.account = { ...state.account!, salt: r.body.salt, kdf: r.body.kdf, encrypted_private_key: r.body.encrypted_private_key, encrypted_recovery_key: r.body.encrypted_recovery_key }
      return { body: state.account }
    },
    'PATCH /account': (r: RoutedRequest) => {
      state.account = { ...state.account!, ...(r.body as Partial<Account>) }
      return { body: state.account }
    },
    'GET /account/deletion-preview': () => ({ body: state.deletionPreview ?? { user: { name: state.account!.name }, is_last_admin: false, collections: [] } }),
    'DELETE /account': (r: RoutedRequest) => (r.body.current_auth_hash === state.authHash ? { status: 204 } : errorAnswer(403, 'invalid_credentials')),
    'POST /setup': (r: RoutedRequest) => {
      if (state.account) return errorAnswer(409, 'setup_already_completed')
      const bundle = r.body as AccountBundle & { email: string }
      state.authHash = bundle.auth_hash
      state.account = {
        id: ACCOUNT_ID,
        email: bundle.email,
        name: bundle.name,
        role: 'admin',
        color: null,
        language: 'de',
        theme: 'hell',
        salt: bundle.salt,
        kdf: bundle.kdf,
        public_key: bundle.public_key,
        encrypted_private_key: bundle.encrypted_private_key,
        encrypted_recovery_key: bundle.encrypted_recovery_key,
      }
      return { status: 201, body: grant() }
    },
    'POST /auth/prelogin': () => {
      state.onPrelogin?.()
      return { body: { salt: state.account!.salt, kdf: state.account!.kdf } }
    },
    'POST /auth/login': (r) => (r.body.auth_hash === state.authHash ? { body: grant() } : errorAnswer(401, 'invalid_credentials')),
    'POST /auth/logout': () =>
      state.failLogout ? new TypeError('Failed to fetch') : state.logoutStatus ? errorAnswer(state.logoutStatus, 'unauthenticated') : { status: 204 },
    'GET /sync': () => (state.failSync ? errorAnswer(state.failSync, 'unauthenticated') : { body: syncAnswer({ revision: 1 }) }),
  })
  return { state, ...server }
}

export async function signedUpDevice() {
  const server = fakeServer()
  const device = await createDevice(server.fetch)
  const session = device.session()
  const pending = await session.prepareSetup({ name: 'Ada', email: ' Ada@Example.org ', password: PASSWORD, deviceName: 'Test' })
  await pending.submit()
  return { ...device, server, session, vault: device.vault(), pending }
}
