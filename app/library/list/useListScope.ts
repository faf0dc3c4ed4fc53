import { computed, watch } from 'vue'
import { useRoute } from 'vue-router'
import { useUiStore } from '@/library/frame/uiStore'
import { useVaultStore } from '@/vault/store/vaultStore'
import type { CollectionView } from '@/vault/store/views'
import { isEditorRoute, routeParam, scopeFromRoute, scopeKey, type ListScope } from './scope'
import { draftTypeOf, type CollectionScopeState } from './shownEntry'

/**
 * The list the route shows, the collection behind it, and what the route says about entries.
 * A list the user opens (outside search and the editor) becomes the remembered list.
 */
export function useListScope() {
  const route = useRoute()
  const ui = useUiStore()
  const vault = useVaultStore()

  // The store's lookups read plain maps; these follow the published lists instead.
  const collectionsById = computed(() => new Map(vault.collections.map((collection) => [collection.id, collection])))

  // The same list keeps the same object, so that moving through it recomputes nothing else.
  const scope = computed<ListScope>((previous) => {
    const next = scopeFromRoute(route, ui.libraryScope, {
      collectionExists: (id) => collectionsById.value.has(id),
      entryCollectionId: (id) => (void vault.entries, vault.entryById(id)?.collectionId),
    })
    return previous && scopeKey(previous) === scopeKey(next) ? previous : next
  })
  const key = computed(() => scopeKey(scope.value))
  const routeName = computed(() => route.name)
  const editorRoute = computed(() => isEditorRoute(route.name))
  const routeEntryId = computed(() => routeParam(route, 'entryId'))
  const draftType = computed(() => draftTypeOf(route.name, route.query.typ))

  const collection = computed<CollectionView | undefined>(() => (scope.value.kind === 'collection' ? collectionsById.value.get(scope.value.id) : undefined))
  const collectionState = computed<CollectionScopeState | null>(() => {
    if (scope.value.kind !== 'collection') return null
    return collection.value ? collection.value.state.kind : 'missing'
  })

  watch(
    key,
    () => {
      const current = scope.value
      if (current.kind !== 'search' && !editorRoute.value) ui.setLibraryScope(current)
    },
    { immediate: true },
  )

  return { scope, key, routeName, editorRoute, routeEntryId, draftType, collection, collectionState, collectionsById }
}

export type ListScopeState = ReturnType<typeof useListScope>
