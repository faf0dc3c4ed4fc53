import type { Member } from '@/core/api/endpoints/wireTypes'

export type MemberStatusKind = 'you' | 'pending' | 'confirmed' | 'changed' | 'unconfirmed'

export interface KeyFacts {
  isConfirmed: (userId: string, publicKey: string) => boolean
  keyChanged: (userId: string, publicKey: string) => boolean
}

/** The status line of a member row; active others whose key is not confirmed are a warning. */
export function memberStatus(member: Member, ownId: string, keys: KeyFacts): { kind: MemberStatusKind; warning: boolean } {
  if (member.user_id === ownId) return { kind: 'you', warning: false }
  if (member.status !== 'active') return { kind: 'pending', warning: false }
  if (keys.isConfirmed(member.user_id, member.public_key)) return { kind: 'confirmed', warning: false }
  if (keys.keyChanged(member.user_id, member.public_key)) return { kind: 'changed', warning: true }
  return { kind: 'unconfirmed', warning: true }
}

/** The user first, then the others in the server's order. */
export function membersInOrder(members: readonly Member[], ownId: string): Member[] {
  return [...members.filter((member) => member.user_id === ownId), ...members.filter((member) => member.user_id !== ownId)]
}

/** The first name, for texts that speak of a person. */
export function firstName(name: string): string {
  return name.trim().split(/\s+/)[0] ?? name
}

