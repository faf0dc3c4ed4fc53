import { computed, onBeforeUnmount, ref, shallowRef, watch } from 'vue'
import type { VaultStore } from '@/vault/store/vaultStore'
import { yieldToEventLoop } from '@/vault/store/vaultSync'
import { isOkEntry } from '@/vault/store/views'
import { exportCandidates, textCandidates } from './candidatesOf'
import { checkExportHeader, openExport } from './encryptedExport'
import { duplicateKey, planImport, type GroupHandling, type PlanRow } from './importPlan'
import type { ImportCandidate, ImportFormat } from './importTypes'
import { detectFormat, readImportText } from './readImportFile'
import { runImport, writableCollectionNamed, type ImportProgress, type ImportTarget } from './runImport'

export const NEW_COLLECTION = 'new'
const COLLECTION_NAME_MAX = 80

export type ImportPhase = 'idle' | 'reading' | 'locked' | 'planning' | 'ready' | 'running' | 'finished'

/** The name a new collection gets from the file: without its extension, at most 80 characters. */
export function collectionNameOf(fileName: string): string {
  const base = fileName.replace(/\.[^.]+$/, '').trim() || fileName.trim() || 'Import'
  return Array.from(base).slice(0, COLLECTION_NAME_MAX).join('')
}

/**
 * One import from file to entries: reading, the password of our own export, the plan for the
 * chosen options, and the run. Leaving the tab cancels a running import between entries.
 */
export function useImportSession(vault: VaultStore) {
  const phase = ref<ImportPhase>('idle')
  const failure = shallowRef<unknown>(null)
  const fileName = ref('')
  const format = ref<ImportFormat | null>(null)
  const candidates = shallowRef<ImportCandidate[]>([])
  const plan = shallowRef<PlanRow[]>([])
  const groups = ref<GroupHandling>('tags')
  const target = ref<string>('')
  const includeDuplicates = ref(false)
  const progress = ref<ImportProgress>({ done: 0, total: 0 })
  const cancelled = ref(false)
  let exportText = ''
  let generation = 0

  const writable = computed(() => vault.collections.filter((collection) => collection.state.kind === 'ok' && vault.canWrite(collection.id)))
  const hasGroups = computed(() => candidates.value.some((candidate) => candidate.group !== null))
  const counts = computed(() => {
    const result = { create: 0, skip: 0, duplicate: 0 }
    for (const row of plan.value) result[row.status]++
    return result
  })
  const toImport = computed(() => plan.value.filter((row) => row.status === 'create' || (includeDuplicates.value && row.status === 'duplicate')))

  function defaultTarget(): string {
    return writable.value.find((collection) => collection.isPersonal)?.id ?? writable.value[0]?.id ?? NEW_COLLECTION
  }

  function keysOf(collectionId: string | undefined): ReadonlySet<string> {
    if (!collectionId) return new Set()
    return new Set(vault.itemsOf(collectionId).filter(isOkEntry).map((entry) => duplicateKey(entry.state.payload)))
  }

  async function replan(): Promise<void> {
    const mine = ++generation
    if (candidates.value.length === 0) return
    phase.value = 'planning'
    const targetKeys = keysOf(target.value === NEW_COLLECTION ? undefined : target.value)
    const groupKeys = new Map<string, ReadonlySet<string>>()
    const rows = await planImport(candidates.value, {
      groups: groups.value,
      existingKeys: (group) => {
        if (group === null) return targetKeys
        if (!groupKeys.has(group)) groupKeys.set(group, keysOf(writableCollectionNamed(vault, group)?.id))
        return groupKeys.get(group)!
      },
    })
    if (mine !== generation) return
    plan.value = rows
    phase.value = 'ready'
  }

  function clear(): void {
    generation++
    failure.value = null
    format.value = null
    candidates.value = []
    plan.value = []
    progress.value = { done: 0, total: 0 }
    cancelled.value = false
    exportText = ''
  }

  async function choose(file: File): Promise<void> {
    if (phase.value === 'running') return
    clear()
    const mine = generation
    fileName.value = file.name
    phase.value = 'reading'
    try {
      const text = await readImportText(file)
      // Decoding, parsing and planning a large file each get a task of their own.
      await yieldToEventLoop()
      if (mine !== generation) return
      const found = detectFormat(text)
      format.value = found
      target.value = defaultTarget()
      // Our own export keeps its collections; the other formats' groups become tags unless chosen otherwise.
      groups.value = found === 'export' ? 'collections' : 'tags'
      if (found === 'export') {
        checkExportHeader(text)
        exportText = text
        phase.value = 'locked'
        return
      }
      candidates.value = await textCandidates(found, text)
      if (mine !== generation) return
      await yieldToEventLoop()
      if (mine !== generation) return
      await replan()
    } catch (error) {
      if (mine !== generation) return
      failure.value = error
      phase.value = 'idle'
    }
  }

  /** Opens our own export with its password; a wrong one leaves it locked with the message. */
  async function unlock(password: string): Promise<void> {
    const mine = generation
    failure.value = null
    try {
      const collections = await openExport(exportText, password)
      if (mine !== generation) return
      candidates.value = exportCandidates(collections)
      await replan()
    } catch (error) {
      if (mine === generation) failure.value = error
    }
  }

  async function start(): Promise<void> {
    if (phase.value !== 'ready' || toImport.value.length === 0) return
    const chosen: ImportTarget = target.value === NEW_COLLECTION ? { kind: 'new', name: collectionNameOf(fileName.value) } : { kind: 'collection', id: target.value }
    phase.value = 'running'
    cancelled.value = false
    failure.value = null
    try {
      progress.value = await runImport(vault, toImport.value, chosen, (next) => (progress.value = next), () => cancelled.value)
    } catch (error) {
      failure.value = error
    } finally {
      phase.value = 'finished'
    }
  }

  function cancel(): void {
    if (phase.value === 'running') cancelled.value = true
  }

  function reset(): void {
    if (phase.value === 'running') return
    clear()
    fileName.value = ''
    phase.value = 'idle'
  }

  watch([groups, target], () => {
    if (phase.value === 'ready') void replan()
  })
  onBeforeUnmount(cancel)

  return { phase, failure, fileName, format, candidates, plan, groups, target, includeDuplicates, progress, cancelled, writable, hasGroups, counts, toImport, choose, unlock, start, cancel, reset }
}
