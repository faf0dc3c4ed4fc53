import type { ApiClient } from '../client'
import { accountEndpoints } from './account'
import { adminEndpoints } from './admin'
import { authEndpoints } from './auth'
import { collectionEndpoints } from './collections'
import { invitationEndpoints } from './invitations'
import { itemEndpoints } from './items'
import { syncEndpoints } from './sync'
import { systemEndpoints } from './system'

/** Every endpoint of the server as a typed function over one client. */
export function createServerApi(client: ApiClient) {
  return {
    ...systemEndpoints(client),
    ...authEndpoints(client),
    ...invitationEndpoints(client),
    ...accountEndpoints(client),
    ...syncEndpoints(client),
    ...collectionEndpoints(client),
    ...itemEndpoints(client),
    ...adminEndpoints(client),
  }
}

export type ServerApi = ReturnType<typeof createServerApi>

export type * from './wireTypes'
export type { MetaInfo, ClientVersionPolicy, SetupStatus } from './system'
export type { PreloginAnswer, RecoveryStartAnswer, RecoveryCompletion } from './auth'
export type { InvitationInfo } from './invitations'
export type { ProfileChanges, PasswordChange } from './account'
export type { SyncAnswer } from './sync'
export type { KeyRotation, NewMember, CollectionInvitationRequest } from './collections'
export type { ItemContent, MovedItem } from './items'
export type { AdminOverview } from './admin'
export { ROTATE_KEY_TIMEOUT_MS } from './collections'
