import { describe, expect, it } from 'vitest'
import type { EntryRecord } from '../records/entryRecord'
import type { HealthEntry } from './healthEntry'
import { reusedPasswordIds } from './healthEntry'
import { buildHealthReport, findReusedAndOld } from './healthReport'
import { needsPasswordWarning } from './listWarning'

const now = Date.parse('2026-06-01T00:00:00.000Z')
const daysAgo = (days: number) => new Date(now - days * 86_400_000).toISOString()

function entry(id: string, title: string, password: string | null, changedDaysAgo = 10, extra: Partial<EntryRecord> = {}): HealthEntry {
  return {
    id,
    collectionId: 'c',
    payload: {
      v: 1, type: 'password', title, username: `${id}-user`, password, urls: [], totp: null, notes: '', tags: [],
      password_history: [], password_changed_at: daysAgo(changedDaysAgo), created_at: daysAgo(1000), updated_at: daysAgo(1),
      ...extra,
    },
  }
}

/** Scores by a table so the report's own rules are what is tested. */
const scores: Record<string, number> = { weak0: 0, weak2: 2, shared: 4, strong: 4, old: 4, legacy: 4 }
const strength = (password: string) => scores[password] ?? 4

describe('health report', () => {
  it('finds weak, reused and old passwords and counts each entry once against clean', async () => {
    const entries = [
      entry('a', 'Zeta', 'weak2'),
      entry('b', 'Alpha', 'weak0'),
      entry('c', 'Bank', 'shared'),
      entry('d', 'Auto', 'shared', 400),
      entry('e', 'Ende', 'strong', 365),
      entry('f', 'Foto', 'old', 366),
      entry('g', 'Gast', 'legacy', 0, { password_changed_at: null }),
      entry('n', 'Notiz', null),
      { ...entry('x', 'Karte', 'weak0'), payload: { ...entry('x', 'Karte', 'weak0').payload, type: 'card' } },
    ]
    const report = await buildHealthReport(entries, { now, strength })
    expect(report).not.toBeNull()
    expect(report!.total).toBe(7)
    expect(report!.weak.map((f) => [f.id, f.score])).toEqual([['b', 0], ['a', 2]])
    expect(report!.reused).toEqual([{ key: '1', entries: [expect.objectContaining({ id: 'd' }), expect.objectContaining({ id: 'c' })] }])
    expect(report!.reusedCount).toBe(2)
    expect(report!.old.map((f) => [f.id, f.days])).toEqual([['g', 1000], ['d', 400], ['f', 366]])
    expect(report!.clean).toBe(1)
    expect(report!.score).toBe(14)
    expect(report!.weak[0]).toEqual({ id: 'b', collectionId: 'c', title: 'Alpha', username: 'b-user', urls: [], score: 0 })
  })

  it('sorts reuse groups by size, then by the first title', async () => {
    const entries = [
      entry('1', 'Beta', 'two'), entry('2', 'Delta', 'two'),
      entry('3', 'Alpha', 'also-two'), entry('4', 'Omega', 'also-two'),
      entry('5', 'Zulu', 'three'), entry('6', 'Yankee', 'three'), entry('7', 'Xray', 'three'),
    ]
    const report = await buildHealthReport(entries, { now, strength: () => 4 })
    expect(report!.reused.map((g) => [g.key, g.entries.map((e) => e.title)])).toEqual([
      ['1', ['Xray', 'Yankee', 'Zulu']],
      ['2', ['Alpha', 'Omega']],
      ['3', ['Beta', 'Delta']],
    ])
  })

  it('has a null score for a vault with only notes', async () => {
    const note = entry('n', 'Notiz', null)
    expect(await buildHealthReport([note], { now, strength })).toMatchObject({ total: 0, clean: 0, score: null })
  })

  it('estimates each password once, reuses the cache and is abandoned when outdated', async () => {
    const entries = Array.from({ length: 45 }, (_, i) => entry(String(i), `T${i}`, `pw${i % 30}`))
    const cache = new Map<string, number>()
    let calls = 0
    const counting = () => (calls++, 4)
    await buildHealthReport(entries, { now, strength: counting, cache })
    expect(calls).toBe(30)
    await buildHealthReport(entries, { now, strength: counting, cache })
    expect(calls).toBe(30)

    let checks = 0
    const abandoned = await buildHealthReport(entries, { now, strength: counting, cache: new Map(), isCurrent: () => ++checks < 1 })
    expect(abandoned).toBeNull()
    expect(calls).toBe(50)
  })

  it('builds a report while estimates run from the cached scores, on the reused and old passwords found once', async () => {
    const entries = [entry('a', 'Alpha', 'shared', 400), entry('b', 'Beta', 'shared'), entry('c', 'Gamma', 'weak0'), entry('d', 'Delta', 'unrated')]
    const reusedAndOld = (await findReusedAndOld(entries, { now }))!
    const cache = new Map([['shared', 1], ['weak0', 0]])
    const partial = await buildHealthReport(entries, { now, cache, cachedOnly: true, reusedAndOld })
    expect(partial!.reused).toBe(reusedAndOld.reused)
    expect(partial!.old).toBe(reusedAndOld.old)
    expect(partial!.weak.map((f) => f.id)).toEqual(['c', 'a', 'b'])
    // a, b are weak and reused (a also old), c only weak; d is not rated yet and counts as clean.
    expect([partial!.total, partial!.clean, partial!.score]).toEqual([4, 1, 25])
  })
})

describe('list warnings', () => {
  const entries = [entry('a', 'A', 'kurz7ab'), entry('b', 'B', 'same-pass'), entry('c', 'C', 'same-pass'), entry('d', 'D', 'achtzehn'), entry('e', 'E', 'achtzehn!')]
  const reused = reusedPasswordIds(entries)

  it('collects the ids of reused passwords', () => {
    expect([...reused].sort()).toEqual(['b', 'c'])
  })

  it.each([
    ['7 code points', 'a', [], true],
    ['reused', 'b', [], true],
    ['8 code points, neither weak nor reused', 'd', [], false],
    ['weak by the last report', 'e', ['e'], true],
  ])('flags %s: %s', (_, id, weakIds, flagged) => {
    const target = entries.find((e) => e.id === id)!
    expect(needsPasswordWarning(target, reused, weakIds)).toBe(flagged)
  })

  it('never flags notes', () => {
    const note = { ...entry('n', 'N', 'x'), payload: { ...entry('n', 'N', 'x').payload, type: 'note' } }
    expect(needsPasswordWarning(note, reused, ['n'])).toBe(false)
  })
})
