import { describe, expect, it } from 'vitest'
import { baseCompile, createParser, type CompileError } from '@intlify/message-compiler'
import { createI18n } from 'vue-i18n'
import de from './de.json'
import en from './en.json'
import ptBR from './pt-BR.json'
import es from './es.json'

// Node type numbers of the message compiler's syntax tree (its enum is const, so not importable).
const PLURAL = 1
const NAMED = 4
const LIST = 5
const LINKED = 6

const TOTAL_KEYS = 1234

const GROUP_COUNTS: [string, number][] = [
  ['accountDelete', 22], ['app', 6], ['auth', 125], ['clipboard', 5], ['collection', 16],
  ['colors', 20], ['common', 39], ['count', 11], ['deeplink', 4], ['delete', 10],
  ['desktop', 47], ['editor', 30], ['entry', 55], ['errors', 75], ['fatal', 1],
  ['fingerprint', 2], ['form', 23], ['generator', 17], ['health', 4], ['importExport', 84], ['language', 11],
  ['list', 29], ['logo', 1], ['moveEntry', 5], ['nav', 36], ['newEntry', 11],
  ['notFound', 3], ['pageTitle', 23], ['passItOn', 23], ['placeholder', 3], ['roles', 35],
  ['search', 7], ['securityHealth', 27], ['settings', 161], ['share', 60], ['shortcuts', 37],
  ['theme', 2], ['time', 4], ['toast', 5], ['update', 15], ['validation', 13], ['vault', 127],
]

type Tree = { [key: string]: string | Tree }

/** Every leaf of a catalogue by its dotted key; a leaf that is not a text is kept as a marker. */
function flatten(tree: Tree, prefix = '', into = new Map<string, string>()): Map<string, string> {
  for (const [name, value] of Object.entries(tree)) {
    const key = prefix ? `${prefix}.${name}` : name
    if (value !== null && typeof value === 'object') flatten(value, key, into)
    else into.set(key, typeof value === 'string' ? value : `<not a text: ${String(value)}>`)
  }
  return into
}

const sources: Record<string, Tree> = { de, en, 'pt-BR': ptBR, es }
const catalogues = Object.entries(sources).map(([language, tree]): [string, Map<string, string>] => [language, flatten(tree)])
const reference = catalogues[0]![1]
const referenceKeys = [...reference.keys()].sort()

interface Shape {
  placeholders: string[]
  forms: number
  linked: boolean
  errors: string[]
}

type AstNode = { type: number; key?: unknown; index?: unknown; items?: AstNode[]; cases?: AstNode[]; body?: AstNode }

/** Placeholder names, plural forms and syntax errors of one message, read from its syntax tree. */
function shapeOf(message: string): Shape {
  const errors: string[] = []
  const onError = (error: CompileError) => errors.push(error.message)
  const ast = createParser({ location: false, onError }).parse(message) as unknown as AstNode
  baseCompile(message, { location: false, onError })
  const names = new Set<string>()
  let linked = false
  const visit = (node: AstNode | undefined): void => {
    if (!node) return
    if (node.type === NAMED) names.add(String(node.key))
    if (node.type === LIST) names.add(String(node.index))
    if (node.type === LINKED) linked = true
    node.items?.forEach(visit)
    node.cases?.forEach(visit)
    visit(node.body)
  }
  visit(ast)
  const forms = ast.body?.type === PLURAL ? (ast.body.cases?.length ?? 0) : 1
  return { placeholders: [...names].sort(), forms, linked, errors }
}

describe('message catalogues', () => {
  it(`hold exactly ${TOTAL_KEYS} texts in German`, () => {
    expect(reference.size).toBe(TOTAL_KEYS)
  })

  it.each(GROUP_COUNTS)('group %s has %i keys', (group, count) => {
    expect(referenceKeys.filter((key) => key.startsWith(`${group}.`))).toHaveLength(count)
  })

  it('have no top-level group outside the table', () => {
    const groups = new Set(referenceKeys.map((key) => key.split('.')[0]))
    expect([...groups].sort()).toEqual(GROUP_COUNTS.map(([group]) => group).sort())
  })

  it.each(catalogues.slice(1))('%s has the same keys as German', (_language, catalogue) => {
    expect([...catalogue.keys()].sort()).toEqual(referenceKeys)
  })

  it.each(catalogues)('%s: every text is a real, compilable message without links', (_language, catalogue) => {
    const faults: string[] = []
    for (const [key, text] of catalogue) {
      if (text.trim() === '' || text === key || text.startsWith('<not a text')) faults.push(`${key}: "${text}"`)
      const shape = shapeOf(text)
      if (shape.errors.length > 0) faults.push(`${key}: ${shape.errors.join('; ')}`)
      if (shape.linked) faults.push(`${key}: unescaped "@" makes a linked message`)
    }
    expect(faults).toEqual([])
  })

  it.each(catalogues.slice(1))('%s has the placeholders and plural forms of German', (_language, catalogue) => {
    const differences: string[] = []
    for (const [key, text] of reference) {
      const expected = shapeOf(text)
      const actual = shapeOf(catalogue.get(key) ?? '')
      if (actual.placeholders.join(',') !== expected.placeholders.join(',')) {
        differences.push(`${key}: {${actual.placeholders.join('}, {')}} instead of {${expected.placeholders.join('}, {')}}`)
      }
      if (actual.forms !== expected.forms) differences.push(`${key}: ${actual.forms} forms instead of ${expected.forms}`)
    }
    expect(differences).toEqual([])
  })

  it.each(catalogues)('%s: every key resolves through vue-i18n to its text', (language, catalogue) => {
    const { te, t } = createI18n({ legacy: false, locale: language, messages: sources }).global
    const unresolved = [...catalogue.keys()].filter((key) => !te(key, language) || t(key, { n: 2 }) === key)
    expect(unresolved).toEqual([])
  })

  it('write plural messages with two forms, "singular | plural"', () => {
    const plurals = [...reference].filter(([, text]) => shapeOf(text).forms > 1)
    expect(plurals.length).toBeGreaterThan(0)
    expect(plurals.filter(([, text]) => shapeOf(text).forms !== 2).map(([key]) => key)).toEqual([])
  })
})
