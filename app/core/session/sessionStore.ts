import { defineStore } from 'pinia'
import { computed, ref, shallowRef } from 'vue'
import type { Account, Kdf, SessionGrant } from '@/core/api/endpoints/wireTypes'
import { isApiError } from '@/core/api/apiError'
import { lockBus } from '@/core/lock/lockBus'
import { UnlockLimiter } from '@/core/lock/unlockLimiter'
import { isCryptoError } from '@/vault/crypto/cryptoError'
import { fromBase64Url, wipe } from '@/vault/crypto/encoding'
import { normalizeEmail } from '@/vault/crypto/ids'
import { openPrivateKeyWithMaster } from '@/vault/crypto/keyPair'
import { initSodium } from '@/vault/crypto/sodium'
import { PUBLIC_KEY_BYTES } from '@/vault/crypto/wrappedKey'
import { LockedError, UnlockBlockedError, WrongPasswordError } from '@/vault/errors/appError'
import { beginRecovery, buildRecoveryCompletion } from '@/vault/keys/accountRecovery'
import { deriveAccountKeys } from '@/vault/keys/deriveAccountKeys'
import { buildRegistration, type Registration } from '@/vault/keys/registration'
import { exportUnlockKey as exportRingKey, masterKeyFromUnlockKey } from '@/vault/keys/unlockKeys'
import { storeServices } from '@/core/storeServices'
import { useVaultStore } from '@/vault/store/vaultStore'
import { currentDeviceName } from './deviceName'
import { createPendingAccount, type PendingAccount } from './pendingAccount'
import { createPeriodicSync } from './periodicSync'
import { sessionHooks } from './sessionHooks'
import { sessionServerOf } from './sessionServer'

export type SessionStatus = 'signed_out' | 'locked' | 'unlocked'
export type LockReason = 'manuell' | 'inaktiv'
export type SignOutReason = 'manual' | 'expired' | 'remote' | 'deleted'

interface VaultKeys {
  masterKey: Uint8Array
  privateKey: Uint8Array
  publicKey: Uint8Array
}

export function abortError(): DOMException {
  return new DOMException('Abgebrochen', 'AbortError')
}

export const useSessionStore = defineStore('session', () => {
  const services = storeServices()
  const { api, client, database, keyRing } = services
  const vault = useVaultStore()
  const limiter = new UnlockLimiter()
  const periodicSync = createPeriodicSync(() => vault.syncNow())
  let now = services.now

  const status = ref<SessionStatus>('signed_out')
  const initialized = ref(false)
  const account = shallowRef<Account | null>(null)
  const email = ref('')
  const server = ref(sessionServerOf(client))
  const lockReason = ref<LockReason | null>(null)
  const signOutReason = ref<SignOutReason | null>(null)
  const signOutServerUnreached = ref(false)
  const setupRequired = ref<boolean | null>(null)
  const kdfDefaults = shallowRef<Kdf | null>(null)
  const busy = ref(false)
  const passwordAuthenticated = ref(false)

  let signingOut = false

  // Until a session holds it, the server is the one the page talks to now: the user connects to
  // a server (or changes to another) before creating or opening an account there.
  client.onBaseUrlChange(() => {
    if (status.value === 'signed_out') server.value = sessionServerOf(client)
  })

  client.onUnauthorized(() => {
    // The sign-out's own logout request may meet an expired token; that sign-out is already under way.
    if (status.value !== 'signed_out' && !signingOut) void signOut('expired', { remote: false })
  })

  async function bootstrap(): Promise<void> {
    if (!initialized.value && status.value === 'signed_out') {
      try {
        const { session, account: stored } = await database.readSession()
        if (session && stored) {
          client.setToken(session.token)
          account.value = stored
          email.value = session.email
          server.value = session.server
          status.value = 'locked'
        }
      } catch {
        // An unreadable local database counts as no session.
      }
    }
    initialized.value = true
  }

  async function checkSetup(): Promise<{ setupRequired: boolean; kdfDefaults: Kdf }> {
    const answer = await api.getSetupStatus()
    setupRequired.value = answer.setup_required
    kdfDefaults.value = answer.kdf_defaults
    return { setupRequired: answer.setup_required, kdfDefaults: answer.kdf_defaults }
  }

  /** The common end of sign-in, account creation and recovery; from step 4 on the ring owns the keys. */
  async function establish(grant: SessionGrant, keys: VaultKeys, privateCollection?: { id: string; key: Uint8Array }): Promise<void> {
    periodicSync.stop()
    vault.reset()
    keyRing.wipe()
    try {
      await database.deleteDatabase()
      server.value = sessionServerOf(client)
      await database.writeSession({ server: server.value, token: grant.token, user_id: grant.account.id, email: grant.account.email })
      await database.writeAccount(grant.account)
    } catch (error) {
      wipe(keys.masterKey, keys.privateKey, privateCollection?.key)
      throw error
    }
    client.setToken(grant.token)
    account.value = grant.account
    email.value = grant.account.email
    keyRing.open(grant.account.id, keys.publicKey, keys.privateKey, keys.masterKey)
    passwordAuthenticated.value = true
    sessionHooks().notePasswordUse(grant.account.id)
    if (privateCollection) keyRing.setCollectionKey(privateCollection.id, privateCollection.key, 1)
    try {
      await vault.hydrate()
    } catch (error) {
      keyRing.wipe()
      status.value = 'locked'
      throw error
    }
    lockReason.value = null
    signOutReason.value = null
    signOutServerUnreached.value = false
    status.value = 'unlocked'
    initialized.value = true
    periodicSync.start()
    void vault.syncNow()
  }

  async function login(address: string, password: string, deviceName = currentDeviceName(), signal?: AbortSignal): Promise<void> {
    await initSodium()
    busy.value = true
    let masterKey: Uint8Array | undefined
    let authKey: Uint8Array | undefined
    try {
      const normalised = normalizeEmail(address)
      const { salt, kdf } = await api.prelogin(normalised, signal)
      const keys = await deriveAccountKeys(password, salt, kdf)
      masterKey = keys.masterKey
      authKey = keys.authKey
      if (signal?.aborted) throw abortError()
      const grant = await api.login({ email: normalised, auth_hash: keys.authHash, device_name: deviceName }, signal)
      let privateKey: Uint8Array
      try {
        privateKey = openPrivateKeyWithMaster(keys.masterKey, grant.account.encrypted_private_key, grant.account.public_key)
      } catch (error) {
        await endServerSession(grant.token)
        throw error
      }
      await establish(grant, { masterKey: keys.masterKey, privateKey, publicKey: fromBase64Url(grant.account.public_key, PUBLIC_KEY_BYTES) })
      masterKey = undefined
    } finally {
      wipe(masterKey, authKey)
      busy.value = false
    }
  }

  /** Logs out a server session this page cannot use; the token of a locked session stays in place. */
  async function endServerSession(token: string): Promise<void> {
    const previous = client.getToken()
    client.setToken(token)
    try {
      await api.logout()
    } catch {
      // The server session expires on its own.
    } finally {
      client.setToken(previous)
    }
  }

  async function withBusy<T>(work: () => Promise<T>): Promise<T> {
    busy.value = true
    try {
      return await work()
    } finally {
      busy.value = false
    }
  }

  function pendingFrom(registration: Registration, send: (registration: Registration) => Promise<SessionGrant>): PendingAccount {
    return createPendingAccount(
      registration,
      send,
      (grant, secrets) => establish(grant, secrets, secrets.privateCollection),
      (value) => (busy.value = value),
    )
  }

  async function prepareSetup(input: { name: string; email: string; password: string; deviceName?: string }): Promise<PendingAccount> {
    const kdf = kdfDefaults.value ?? (await checkSetup()).kdfDefaults
    const address = normalizeEmail(input.email)
    const registration = await withBusy(() =>
      buildRegistration({ name: input.name, email: address, password: input.password, kdf, deviceName: input.deviceName ?? currentDeviceName() }),
    )
    return pendingFrom(registration, (r) => api.setup(r.bundle, address))
  }

  async function prepareInvitation(token: string, input: { name: string; password: string; deviceName?: string }): Promise<PendingAccount> {
    const invitation = await api.getInvitation(token)
    const registration = await withBusy(() =>
      buildRegistration({ name: input.name, password: input.password, kdf: invitation.kdf_defaults, deviceName: input.deviceName ?? currentDeviceName() }),
    )
    return pendingFrom(registration, (r) => api.acceptInvitation(token, r.bundle))
  }

  function requireLocked(): Account {
    if (status.value !== 'locked' || !account.value) throw new LockedError()
    return account.value
  }

  /** Opens the vault with a master key; the ring owns the key once it is open. */
  async function openVault(target: Account, masterKey: Uint8Array, byPassword: boolean): Promise<void> {
    let ringOpen = false
    try {
      if (status.value !== 'locked' || account.value !== target) throw new LockedError()
      let privateKey: Uint8Array
      try {
        privateKey = openPrivateKeyWithMaster(masterKey, target.encrypted_private_key, target.public_key)
      } catch (error) {
        if (!isCryptoError(error, 'decrypt_failed')) throw error
        if (byPassword) limiter.recordFailure(now())
        throw new WrongPasswordError()
      }
      if (byPassword) {
        limiter.recordSuccess()
        passwordAuthenticated.value = true
        sessionHooks().notePasswordUse(target.id)
      }
      keyRing.open(target.id, fromBase64Url(target.public_key, PUBLIC_KEY_BYTES), privateKey, masterKey)
      ringOpen = true
      await vault.hydrate()
      lockReason.value = null
      status.value = 'unlocked'
      periodicSync.start()
      void vault.syncNow()
    } catch (error) {
      if (!ringOpen) wipe(masterKey)
      else if (status.value !== 'unlocked') keyRing.wipe()
      throw error
    }
  }

  async function unlock(password: string): Promise<void> {
    const target = requireLocked()
    const wait = limiter.remainingSeconds(now())
    if (wait > 0) throw new UnlockBlockedError(wait)
    await initSodium()
    busy.value = true
    let authKey: Uint8Array | undefined
    try {
      const keys = await deriveAccountKeys(password, target.salt, target.kdf)
      authKey = keys.authKey
      await openVault(target, keys.masterKey, true)
    } finally {
      wipe(authKey)
      busy.value = false
    }
  }

  async function unlockWithKey(key: string): Promise<void> {
    const target = requireLocked()
    await initSodium()
    await openVault(target, masterKeyFromUnlockKey(key), false)
  }

  async function lock(reason: LockReason = 'manuell', options: { broadcast?: boolean } = {}): Promise<void> {
    if (status.value !== 'unlocked') return
    periodicSync.stop()
    vault.reset()
    keyRing.wipe()
    lockReason.value = reason
    status.value = 'locked'
    if (options.broadcast !== false) lockBus.broadcast('lock')
    try {
      await sessionHooks().clearClipboard()
    } catch {
      // The clipboard is best effort.
    }
  }

  /** Yields whether the server was told (true when it needed no telling). */
  async function signOut(reason: SignOutReason = 'manual', options: { broadcast?: boolean; remote?: boolean } = {}): Promise<boolean> {
    if (status.value === 'signed_out' || signingOut) return true
    signingOut = true
    try {
      return await endSession(reason, options)
    } finally {
      signingOut = false
    }
  }

  async function endSession(reason: SignOutReason, options: { broadcast?: boolean; remote?: boolean }): Promise<boolean> {
    const userId = account.value?.id ?? null
    let told = true
    if (reason === 'manual' && options.remote !== false) {
      try {
        await api.logout()
      } catch (error) {
        // An answer of 401 means the server had ended the session already: it was reached.
        told = isApiError(error) && error.status === 401
      }
    }
    periodicSync.stop()
    vault.reset()
    keyRing.wipe()
    client.setToken(null)
    account.value = null
    email.value = ''
    lockReason.value = null
    limiter.recordSuccess()
    const hooks = sessionHooks()
    if (userId) await Promise.resolve(hooks.forgetBiometric(userId)).catch(() => undefined)
    status.value = 'signed_out'
    server.value = sessionServerOf(client)
    signOutReason.value = reason
    signOutServerUnreached.value = !told
    await Promise.resolve(hooks.clearClipboard()).catch(() => undefined)
    await database.deleteDatabase().catch(() => undefined)
    if (options.broadcast !== false && reason !== 'remote') lockBus.broadcast('logout')
    return told
  }

  /** Replaces the account record with the server's newer answer (a profile or password change). */
  async function adoptAccount(updated: Account): Promise<Account> {
    if (account.value?.id !== updated.id) return updated
    account.value = updated
    await database.writeAccount(updated)
    return updated
  }

  async function recover(address: string, words: string | readonly string[], newPassword: string, deviceName = currentDeviceName()): Promise<void> {
    await withBusy(async () => {
      const start = await beginRecovery(address, words)
      try {
        const answer = await api.startRecovery(start.request.email, start.request.recovery_auth_hash)
        const completion = await buildRecoveryCompletion(start, answer, newPassword, deviceName)
        let grant: SessionGrant
        try {
          grant = await api.completeRecovery(completion.request)
        } catch (error) {
          wipe(completion.newMasterKey, completion.privateKey)
          throw error
        }
        await establish(grant, {
          masterKey: completion.newMasterKey,
          privateKey: completion.privateKey,
          publicKey: fromBase64Url(grant.account.public_key, PUBLIC_KEY_BYTES),
        })
      } finally {
        wipe(start.entropy)
      }
    })
  }

  return {
    status: computed(() => status.value),
    initialized: computed(() => initialized.value),
    account: computed(() => account.value),
    email: computed(() => email.value),
    server: computed(() => server.value),
    lockReason: computed(() => lockReason.value),
    signOutReason: computed(() => signOutReason.value),
    signOutServerUnreached: computed(() => signOutServerUnreached.value),
    setupRequired: computed(() => setupRequired.value),
    kdfDefaults: computed(() => kdfDefaults.value),
    busy: computed(() => busy.value),
    passwordAuthenticated: computed(() => passwordAuthenticated.value),
    isAdmin: computed(() => account.value?.role === 'admin'),
    userId: computed(() => account.value?.id ?? null),
    bootstrap,
    checkSetup,
    /** The server has its first account now (ours, or someone else's who was faster). */
    markSetupCompleted: () => {
      setupRequired.value = false
    },
    login,
    prepareSetup,
    prepareInvitation,
    loadInvitation: (token: string) => api.getInvitation(token),
    requestInvitationCode: (address: string) => api.requestInvitationCode(normalizeEmail(address)),
    verifyInvitationCode: (address: string, code: string) => api.verifyInvitationCode(address, code),
    unlock,
    unlockWithKey,
    unlockWaitSeconds: () => limiter.remainingSeconds(now()),
    exportUnlockKey: () => exportRingKey(keyRing),
    lock,
    signOut,
    adoptAccount,
    recover,
    setClock: (clock: () => number) => {
      now = clock
    },
  }
})

export type SessionStore = ReturnType<typeof useSessionStore>
