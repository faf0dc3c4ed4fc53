export interface LicensedComponent {
  name: string
  version: string | null
  licence: string
  origin: 'page' | 'shell'
}

export interface LicenceGroup {
  licence: string
  components: LicensedComponent[]
}

/** The components grouped by licence: groups by licence name, each sorted by component name (case ignored). */
export function licenceGroups(components: readonly LicensedComponent[]): LicenceGroup[] {
  const groups = new Map<string, LicensedComponent[]>()
  for (const component of components) {
    const group = groups.get(component.licence)
    if (group) group.push(component)
    else groups.set(component.licence, [component])
  }
  const byName = (a: string, b: string) => a.localeCompare(b, 'en', { sensitivity: 'base' })
  return [...groups.entries()]
    .sort(([a], [b]) => byName(a, b))
    .map(([licence, members]) => ({ licence, components: [...members].sort((a, b) => byName(a.name, b.name)) }))
}
