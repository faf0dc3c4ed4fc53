import type { Plugin } from 'vite'

export interface Component {
  name: string
  version: string | null
  licence: string
  origin: 'page' | 'shell'
}

export function packageFolderOf(moduleId: string): string | null
export function bakedPackageOf(source: string): string | null
export function styleImports(css: string): { packages: string[]; files: string[] }
export function declaredLicence(manifest: { license?: unknown; licenses?: unknown }): string | null
export function pageComponents(packageFolders: Iterable<string>): Component[]
export function shellComponents(file?: string): Component[]
export function licencesPlugin(options?: { root?: string; collector?: Set<string> }): Plugin
