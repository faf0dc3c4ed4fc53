/** What each account role may do on the server; the server enforces these, the page only explains them. */
export const ACCOUNT_RIGHTS = {
  columns: ['admin', 'user'],
  rows: [
    ['usePrivate', [true, true]],
    ['createShare', [true, true]],
    ['changeOwnPassword', [true, true]],
    ['invite', [true, true]],
    ['deleteOwn', [true, true]],
    ['makeAdmins', [true, false]],
    ['deleteAccounts', [true, false]],
    ['readOthersPrivate', [false, false]],
  ],
} as const

/** What each role within a collection may do there. */
export const COLLECTION_RIGHTS = {
  columns: ['owner', 'editor', 'reader'],
  rows: [
    ['read', [true, true, true]],
    ['write', [true, true, false]],
    ['delete', [true, true, false]],
    ['share', [true, false, false]],
    ['makeOwners', [true, false, false]],
    ['changeRights', [true, false, false]],
    ['deleteCollection', [true, false, false]],
    ['rename', [true, false, false]],
  ],
} as const

export interface RightsTable {
  readonly columns: readonly string[]
  readonly rows: readonly (readonly [string, readonly boolean[]])[]
}
