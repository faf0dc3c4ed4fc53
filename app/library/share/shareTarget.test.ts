import { describe, expect, it } from 'vitest'
import type { Member } from '@/core/api/endpoints/wireTypes'
import type { KnownPerson } from '@/vault/store/vaultReads'
import { memberStatus, membersInOrder } from './memberStatus'
import { decideSubmit, isEmailAddress, suggestionsFor } from './shareTarget'

const person = (id: string, name: string, email = `${id}@example.org`): KnownPerson => ({ user_id: id, name, email, public_key: `key-${id}` })
const member = (id: string, name: string, status: Member['status'] = 'active'): Member => ({ ...person(id, name), role: 'reader', status })

const known = [person('ben', 'Ben Berger'), person('bea', 'Bea Brandt'), person('carl', 'Carl'), person('carla', 'Carla Diaz')]
const search = (text: string) => known.filter((each) => each.name.toLowerCase().includes(text.toLowerCase()) || each.email.includes(text.toLowerCase()))
const members = [member('me', 'Anna Adler'), member('bea', 'Bea Brandt')]

describe('the add row', () => {
  it.each([
    ['a@b.de', true],
    ['anna@localhost', false],
    ['anna @b.de', false],
    ['Ben', false],
    ['a@b@c.de', false],
  ])('%s is an address: %s', (text, expected) => {
    expect(isEmailAddress(text)).toBe(expected)
  })

  it.each([
    ['the own address in other case', 'ME@example.org', null, { kind: 'self' }],
    ['a member\'s address', 'bea@example.org', null, { kind: 'alreadyMember', name: 'Bea Brandt' }],
    ['a picked suggestion', 'whatever', known[0], { kind: 'add', person: known[0] }],
    ['a picked member', 'Bea', known[1], { kind: 'alreadyMember', name: 'Bea Brandt' }],
    ['a name that is exactly one person\'s among several hits', 'carl', null, { kind: 'add', person: known[2] }],
    ['the only hit of a name', 'Berger', null, { kind: 'add', person: known[0] }],
    ['a named member', 'Brandt', null, { kind: 'alreadyMember', name: 'Bea Brandt' }],
    ['a name with several hits', 'B', null, { kind: 'invalid' }],
    ['an unknown address', 'new@example.org', null, { kind: 'lookup', email: 'new@example.org' }],
    ['a known person\'s address (asked of the server)', 'ben@example.org', null, { kind: 'lookup', email: 'ben@example.org' }],
  ] as const)('%s', (_, text, picked, decision) => {
    expect(decideSubmit({ text, ownEmail: 'me@example.org', members, picked: picked ?? null, search })).toEqual(decision)
  })

  it('suggests from two characters on at most five non-members', () => {
    const many = Array.from({ length: 8 }, (_, index) => person(`p${index}`, `Person ${index}`))
    expect(suggestionsFor('P', [], () => many)).toEqual([])
    expect(suggestionsFor(' Pe ', [member('p0', 'Person 0')], () => many).map((each) => each.user_id)).toEqual(['p1', 'p2', 'p3', 'p4', 'p5'])
    expect(suggestionsFor('Be', members, search).map((each) => each.user_id)).toEqual(['ben'])
  })
})

describe('member status lines', () => {
  const keys = (confirmed: string[], changed: string[]) => ({
    isConfirmed: (id: string) => confirmed.includes(id),
    keyChanged: (id: string) => changed.includes(id),
  })
  it.each([
    ['the user', member('me', 'Anna'), keys([], ['me']), { kind: 'you', warning: false }],
    ['a pending member', member('ben', 'Ben', 'pending'), keys([], ['ben']), { kind: 'pending', warning: false }],
    ['a confirmed key', member('ben', 'Ben'), keys(['ben'], []), { kind: 'confirmed', warning: false }],
    ['a changed key', member('ben', 'Ben'), keys([], ['ben']), { kind: 'changed', warning: true }],
    ['a key never compared', member('ben', 'Ben'), keys([], []), { kind: 'unconfirmed', warning: true }],
  ] as const)('%s', (_, who, facts, status) => {
    expect(memberStatus(who, 'me', facts)).toEqual(status)
  })

  it('lists the user first', () => {
    expect(membersInOrder([member('a', 'A'), member('me', 'Me'), member('b', 'B')], 'me').map((each) => each.user_id)).toEqual(['me', 'a', 'b'])
  })
})
