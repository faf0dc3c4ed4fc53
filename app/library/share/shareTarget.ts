import type { Member } from '@/core/api/endpoints/wireTypes'
import type { KnownPerson } from '@/vault/store/vaultReads'

/** Text without blanks: a local part, an at sign and a domain with a dot in it. */
export function isEmailAddress(text: string): boolean {
  return /^[^\s@]+@[^\s@]*\.[^\s@]*$/.test(text)
}

export type SubmitDecision =
  | { kind: 'self' }
  | { kind: 'alreadyMember'; name: string }
  | { kind: 'add'; person: KnownPerson }
  | { kind: 'invalid' }
  | { kind: 'lookup'; email: string }

export interface SubmitFacts {
  /** The input, trimmed. */
  text: string
  ownEmail: string
  members: readonly Member[]
  /** The suggestion the person picked, if any. */
  picked: KnownPerson | null
  search: (text: string) => KnownPerson[]
}

/** The person the text names among the known people: an exact name, else the only hit. */
function namedPerson(text: string, search: SubmitFacts['search']): KnownPerson | null {
  const hits = search(text)
  const byName = hits.filter((person) => person.name.toLowerCase() === text.toLowerCase())
  if (byName.length === 1) return byName[0]!
  return hits.length === 1 ? hits[0]! : null
}

/**
 * What a submit of the add row does, in this order: the own address, an address of a member, a
 * picked or named person (added unless already a member), other text that is no address, and
 * last an address the server is asked about.
 */
export function decideSubmit({ text, ownEmail, members, picked, search }: SubmitFacts): SubmitDecision {
  const email = isEmailAddress(text)
  const lower = text.toLowerCase()
  if (email && lower === ownEmail.toLowerCase()) return { kind: 'self' }
  if (email) {
    const member = members.find((each) => each.email.toLowerCase() === lower)
    if (member) return { kind: 'alreadyMember', name: member.name }
  }
  const person = picked ?? (email ? null : namedPerson(text, search))
  if (person) {
    const member = members.find((each) => each.user_id === person.user_id)
    return member ? { kind: 'alreadyMember', name: member.name } : { kind: 'add', person }
  }
  return email ? { kind: 'lookup', email: text } : { kind: 'invalid' }
}

/** Suggestions from two typed characters on: at most five known people who are not members yet. */
export function suggestionsFor(text: string, members: readonly Member[], search: SubmitFacts['search']): KnownPerson[] {
  const needle = text.trim()
  if (needle.length < 2) return []
  const memberIds = new Set(members.map((member) => member.user_id))
  return search(needle)
    .filter((person) => !memberIds.has(person.user_id))
    .slice(0, 5)
}
