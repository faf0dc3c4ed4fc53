import { computed, shallowRef } from 'vue'

/**
 * Entries the favorites list keeps showing after they lost their star, so that an undo can bring
 * the star back in place. The undo period itself belongs to the entry actions, which call
 * `keep` when it starts and `release` when it ends (`useEntryActions`); marking an entry again
 * always releases it.
 */
export function useKeptFavorites() {
  const kept = shallowRef<ReadonlySet<string>>(new Set())

  function keep(id: string): void {
    kept.value = new Set(kept.value).add(id)
  }

  function release(id: string): void {
    if (!kept.value.has(id)) return
    const next = new Set(kept.value)
    next.delete(id)
    kept.value = next
  }

  return { keptIds: computed(() => kept.value), keep, release }
}
