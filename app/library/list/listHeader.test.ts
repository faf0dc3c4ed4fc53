import { afterEach, describe, expect, it } from 'vitest'
import { setLocale, translate } from '@/i18n'
import { resetLocaleState } from '@/i18n/localeState'
import { parseQuery } from '@/vault/search/parseQuery'
import type { CollectionView } from '@/vault/store/views'
import { headerSubtitle, headerTitle, type SubtitleInput } from './listHeader'

afterEach(() => resetLocaleState())

const member = (status: 'active' | 'pending') => ({ user_id: status, name: '', email: '', public_key: '', role: 'editor' as const, status })
function collection(changes: Partial<CollectionView> = {}, state: CollectionView['state'] = { kind: 'ok', name: 'Familie', color: '#0E6E6A' }): CollectionView {
  return {
    id: 'c1', keyVersion: 1, needsKeyRotation: false, isPersonal: false, revision: 1, itemCount: 0, myRole: 'owner', myStatus: 'active',
    members: [member('active'), member('active'), member('active'), member('pending')], createdAt: '', updatedAt: '', state, ...changes,
  }
}

const base: SubtitleInput = { scope: { kind: 'all' }, collection: undefined, visibleCount: 0, scopeCount: 0, allCount: 0, readableCollections: 0, query: null }

describe('list header', () => {
  it.each<[string, Parameters<typeof headerTitle>[0], CollectionView | undefined, string]>([
    ['readable collection', { kind: 'collection', id: 'c1' }, collection(), 'Familie'],
    ['pending collection', { kind: 'collection', id: 'c1' }, collection({}, { kind: 'pending', name: 'x', color: '' }), 'Neue geteilte Collection'],
    ['damaged collection', { kind: 'collection', id: 'c1' }, collection({}, { kind: 'damaged', name: 'x', color: '' }), 'Collection nicht lesbar'],
    ['unknown collection', { kind: 'collection', id: 'c9' }, undefined, 'Collection nicht gefunden'],
    ['favorites', { kind: 'favorites' }, undefined, 'Favoriten'],
    ['search', { kind: 'search' }, undefined, 'Suchergebnisse'],
    ['all', { kind: 'all' }, undefined, 'Alle Einträge'],
  ])('title of %s', (_label, scope, view, title) => {
    expect(headerTitle(scope, view, translate)).toBe(title)
  })

  it.each<[string, 'de' | 'en', Partial<SubtitleInput>, string]>([
    ['a shared collection counts its active members', 'de', { scope: { kind: 'collection', id: 'c1' }, collection: collection(), visibleCount: 1, scopeCount: 4 }, '1 Eintrag · 3 Personen'],
    ['a filter leaving nothing counts the whole collection', 'de', { scope: { kind: 'collection', id: 'c1' }, collection: collection(), visibleCount: 0, scopeCount: 4 }, '4 Einträge · 3 Personen'],
    ['the personal collection', 'de', { scope: { kind: 'collection', id: 'c1' }, collection: collection({ isPersonal: true }), visibleCount: 2, scopeCount: 2 }, '2 Einträge · nur für dich'],
    ['a collection with one active member', 'en', { scope: { kind: 'collection', id: 'c1' }, collection: collection({ members: [member('active'), member('pending')] }), visibleCount: 1, scopeCount: 1 }, '1 entry · only for you'],
    ['a pending collection', 'de', { scope: { kind: 'collection', id: 'c1' }, collection: collection({}, { kind: 'pending', name: '', color: '' }) }, ''],
    ['an unknown collection', 'de', { scope: { kind: 'collection', id: 'c1' } }, ''],
    ['favorites, all of them under any filter', 'de', { scope: { kind: 'favorites' }, visibleCount: 0, scopeCount: 1 }, '1 Favorit'],
    ['all entries, counted in the interface language', 'de', { allCount: 10_000, readableCollections: 2 }, '10.000 Einträge aus 2 Collections'],
    ['all entries in English', 'en', { allCount: 1, readableCollections: 1 }, '1 entry from 1 collection'],
    ['search without a query', 'de', { scope: { kind: 'search' }, query: parseQuery(' # ') }, 'Gib einen Suchbegriff ein.'],
    ['search with hits', 'de', { scope: { kind: 'search' }, query: parseQuery('#Work mail Café'), visibleCount: 3 }, '3 Treffer für #work, „mail“ und „Café“'],
    ['search with hits in English', 'en', { scope: { kind: 'search' }, query: parseQuery('bank #geld'), visibleCount: 1 }, '1 result for #geld and “bank”'],
    ['search without hits', 'de', { scope: { kind: 'search' }, query: parseQuery('xyz'), visibleCount: 0 }, 'Keine Treffer für „xyz“'],
  ])('subtitle: %s', (_label, locale, input, subtitle) => {
    setLocale(locale, { persist: false })
    expect(headerSubtitle({ ...base, ...input }, translate)).toBe(subtitle)
  })
})
