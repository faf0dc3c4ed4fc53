import { readdirSync, readFileSync } from 'node:fs'
import { join, relative } from 'node:path'
import { fileURLToPath } from 'node:url'
import { describe, expect, it } from 'vitest'

// Folders depend downward: the kit serves every screen and knows no feature; core and vault serve
// the features and know none of them; the three features stand side by side and reach each other
// only through what sits below them. The composition root wires the features into the page and is
// the one place allowed to name them all.
const appRoot = fileURLToPath(new URL('.', import.meta.url))
const features = ['access', 'library', 'settings']
const forbidden: Record<string, string[]> = {
  kit: ['vault', ...features],
  core: features,
  vault: features,
  i18n: ['vault', 'kit', ...features],
  access: ['library', 'settings'],
  library: ['access', 'settings'],
  settings: ['access', 'library'],
}
const compositionRoot = new Set(['core/start/startApp.ts', 'core/router/routes.ts'])

function sourceFiles(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name)
    if (entry.isDirectory()) return sourceFiles(path)
    return /\.(ts|vue)$/.test(entry.name) ? [path] : []
  })
}

/** The app folders a file imports from, by the `@/folder/...` alias (static and lazy imports). */
export function importedFolders(source: string): string[] {
  const folders = new Set<string>()
  for (const match of source.matchAll(/(?:from\s+|import\s*\(\s*|import\s+)'@\/([^/']+)/g)) folders.add(match[1]!)
  return [...folders]
}

describe('folder layering', () => {
  it.each([
    ["import { x } from '@/vault/store/vaultStore'", ['vault']],
    ["const View = () => import('@/library/LibraryView.vue')", ['library']],
    ["import '@/styles/base.css'\nimport type { A } from '@/core/api/client'", ['styles', 'core']],
    ["import { y } from './local'", []],
  ])('reads the folders a file imports: %s', (source, expected) => {
    expect(importedFolders(source)).toEqual(expected)
  })

  it('no folder imports one above it or beside it', () => {
    const violations: string[] = []
    for (const [folder, banned] of Object.entries(forbidden)) {
      for (const file of sourceFiles(join(appRoot, folder))) {
        const path = relative(appRoot, file)
        if (compositionRoot.has(path) || /\.test\.ts$/.test(path)) continue
        for (const imported of importedFolders(readFileSync(file, 'utf8'))) {
          if (banned.includes(imported)) violations.push(`${path} imports @/${imported}`)
        }
      }
    }
    expect(violations).toEqual([])
  })
})
