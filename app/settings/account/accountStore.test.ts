import { describe, expect, it } from 'vitest'
import { fastKdf } from '@/vault/testing/accountFixture'
import { PASSWORD, signedUpDevice } from '@/core/session/testing/oneAccountServer'
import { useAccountStore } from './accountStore'

async function accountDevice() {
  const device = await signedUpDevice()
  return { ...device, account: device.use(useAccountStore) }
}

describe('the account store', () => {
  it("derives a new master password with the server's current parameters, stronger than the old ones", async () => {
    const device = await accountDevice()
    device.server.state.kdfDefaults = { ...fastKdf, opslimit: 2 }
    await expect(device.account.changeMasterPassword('falsch', 'neu und lang genug')).rejects.toMatchObject({
      code: 'wrong_password',
      message: 'Das aktuelle Masterpasswort ist falsch.',
    })
    await device.account.changeMasterPassword(PASSWORD, 'neu und lang genug')
    expect(device.session.account?.kdf.opslimit).toBe(2)
    await device.session.lock()
    await device.session.unlock('neu und lang genug')
    expect(device.session.status).toBe('unlocked')
  })

  it('hands a profile answer to the session, which keeps it in the local database', async () => {
    const device = await accountDevice()
    await device.account.updateName('  Ada Lovelace ')
    expect(device.server.log.find((r) => r.path === '/account')?.body).toEqual({ name: 'Ada Lovelace' })
    expect(device.session.account?.name).toBe('Ada Lovelace')
    expect((await device.services.database.readSession()).account?.name).toBe('Ada Lovelace')
  })

  it('deletes the own account only with the right password, then signs out without asking the server to', async () => {
    const device = await accountDevice()
    await expect(device.account.deleteOwnAccount('falsch')).rejects.toMatchObject({ code: 'wrong_password' })
    expect(device.server.log.filter((r) => r.method === 'DELETE')).toHaveLength(0)
    await device.account.deleteOwnAccount(PASSWORD)
    expect([device.session.status, device.session.signOutReason]).toEqual(['signed_out', 'deleted'])
    expect(device.server.log.filter((r) => r.path === '/auth/logout')).toHaveLength(0)
  })
})
