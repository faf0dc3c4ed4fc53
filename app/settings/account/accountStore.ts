import { defineStore } from 'pinia'
import { computed, ref } from 'vue'
import type { ProfileChanges } from '@/core/api/endpoints/account'
import type { Account, SuccessorChoice } from '@/core/api/endpoints/wireTypes'
import { readBiometricUser } from '@/core/preferences/deviceKeys'
import { sessionHooks } from '@/core/session/sessionHooks'
import { useSessionStore } from '@/core/session/sessionStore'
import { storeServices } from '@/core/storeServices'
import { wipe } from '@/vault/crypto/encoding'
import { LockedError } from '@/vault/errors/appError'
import { buildPasswordChange } from '@/vault/keys/passwordChange'
import { proveMasterPassword, revealRecoveryWords as revealWords } from '@/vault/keys/passwordProof'
import { exportUnlockKey } from '@/vault/keys/unlockKeys'

/**
 * What the signed-in person does with their own account: the profile, the master password, the
 * recovery words and the deletion. The session store keeps the lifecycle (sign-in, lock,
 * sign-out) and the account record; every change here hands the server's answer back to it.
 */
export const useAccountStore = defineStore('account', () => {
  const { api, keyRing } = storeServices()
  const session = useSessionStore()
  const changingPassword = ref(false)

  function requireAccount(): Account {
    if (!session.account) throw new LockedError()
    return session.account
  }

  async function updateProfile(changes: ProfileChanges): Promise<Account> {
    requireAccount()
    return session.adoptAccount(await api.updateAccount(changes))
  }

  /** Stores the new key for biometric unlock when this account is enrolled; on failure forgets it. */
  async function reenrolBiometric(userId: string): Promise<void> {
    if (readBiometricUser() !== userId) return
    const hooks = sessionHooks()
    await Promise.resolve(hooks.reenrolBiometric(userId, exportUnlockKey(keyRing))).catch(() => hooks.forgetBiometric(userId))
  }

  async function changeMasterPassword(current: string, next: string): Promise<void> {
    if (session.status !== 'unlocked' || !session.account) throw new LockedError()
    const target = session.account
    changingPassword.value = true
    try {
      // The server's current parameters, so a new password is derived at least as strongly.
      const { kdf_defaults: kdf } = await api.getSetupStatus()
      const change = await buildPasswordChange(target, current, next, kdf)
      let updated: Account
      try {
        updated = await api.changePassword(change.request)
      } catch (error) {
        wipe(change.newMasterKey)
        throw error
      }
      if (keyRing.isOpen) {
        keyRing.replaceMasterKey(change.newMasterKey)
        await reenrolBiometric(target.id)
      } else {
        wipe(change.newMasterKey)
      }
      await session.adoptAccount(updated)
    } finally {
      changingPassword.value = false
    }
  }

  async function deleteOwnAccount(password: string, successors: SuccessorChoice[] = []): Promise<void> {
    const proof = await proveMasterPassword(requireAccount(), password)
    await api.deleteAccount(proof, successors)
    await session.signOut('deleted', { remote: false })
  }

  return {
    changingPassword: computed(() => changingPassword.value),
    updateProfile,
    updateName: (name: string) => updateProfile({ name: name.trim() }),
    updateColor: (color: string | null) => updateProfile({ color }),
    changeMasterPassword,
    verifyPassword: (password: string) => proveMasterPassword(requireAccount(), password),
    revealRecoveryWords: (password: string) => revealWords(requireAccount(), password),
    deletionPreview: () => api.getDeletionPreview(),
    deleteOwnAccount,
  }
})

export type AccountStore = ReturnType<typeof useAccountStore>
