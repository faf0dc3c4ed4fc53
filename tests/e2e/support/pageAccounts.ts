// Accounts for browser suites, made by the page's own modules in node, the way the page makes them.
import { register } from 'node:module'
import { pathToFileURL } from 'node:url'
import { repositoryRoot } from './paths'

// The page's crypto modules import libsodium by its package name; as in the page's build, that
// name has to mean the package's complete CommonJS build (its ES module build is incomplete).
const sodiumCommonJs = pathToFileURL(`${repositoryRoot}node_modules/libsodium-wrappers-sumo/dist/modules-sumo/libsodium-wrappers.js`).href
register(
  `data:text/javascript,${encodeURIComponent(`export async function resolve(specifier, context, next) {
    return next(specifier === 'libsodium-wrappers-sumo' ? ${JSON.stringify(sodiumCommonJs)} : specifier, context)
  }`)}`,
)

export interface AccountInput {
  name: string
  email: string
  password: string
}

async function pageApi(baseUrl: string) {
  const { ApiClient, apiBaseFor } = await import('@/core/api/client')
  const { createServerApi } = await import('@/core/api/endpoints')
  const client = new ApiClient({ base: apiBaseFor(baseUrl), clientInfo: { version: '2.0.1', platform: 'web' } })
  return { client, api: createServerApi(client) }
}

export type SignedInApi = Awaited<ReturnType<typeof pageApi>>['api']

/** The first administrator of a fresh server, signed in; yields its 12 recovery words too. */
export async function createFirstAdministrator(baseUrl: string, input: AccountInput) {
  const { client, api } = await pageApi(baseUrl)
  const { buildRegistration, wipeRegistrationSecrets } = await import('@/vault/keys/registration')
  const { kdf_defaults: kdf } = await api.getSetupStatus()
  const registration = await buildRegistration({ ...input, kdf, deviceName: 'e2e' })
  try {
    const grant = await api.setup(registration.bundle, input.email)
    client.setToken(grant.token)
    return { api, words: registration.words, publicKey: registration.bundle.public_key }
  } finally {
    wipeRegistrationSecrets(registration.secrets)
  }
}

/** A new shared collection of the signed-in account: invitations go into collections like this. */
export async function createCollection(api: SignedInApi, ownerPublicKey: string, name: string): Promise<string> {
  const { buildCollectionMetadata, sealCollectionMetadata } = await import('@/vault/collections/collectionMetadata')
  const { generateSymmetricKey } = await import('@/vault/crypto/envelope')
  const { wipe } = await import('@/vault/crypto/encoding')
  const { newUuid } = await import('@/vault/crypto/ids')
  const { wrapKeyForRecipient } = await import('@/vault/crypto/wrappedKey')
  const id = newUuid()
  const key = generateSymmetricKey()
  try {
    await api.createCollection(id, sealCollectionMetadata(key, buildCollectionMetadata(name), id), wrapKeyForRecipient(key, ownerPublicKey))
    return id
  } finally {
    wipe(key)
  }
}

/** Signs in as the page does (prelogin, derivation, login); fails as the server answers. */
export async function signIn(baseUrl: string, email: string, password: string): Promise<{ email: string }> {
  const { api } = await pageApi(baseUrl)
  const { deriveAccountKeys } = await import('@/vault/keys/deriveAccountKeys')
  const { wipe } = await import('@/vault/crypto/encoding')
  const { salt, kdf } = await api.prelogin(email)
  const keys = await deriveAccountKeys(password, salt, kdf)
  try {
    const grant = await api.login({ email, auth_hash: keys.authHash, device_name: 'e2e' })
    return { email: grant.account.email }
  } finally {
    wipe(keys.masterKey, keys.authKey)
  }
}
