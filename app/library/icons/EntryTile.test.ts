// @vitest-environment happy-dom
import { mount } from '@vue/test-utils'
import { describe, expect, it, vi } from 'vitest'
import { nextTick } from 'vue'
import { testI18n } from '@/kit/testing'
import { brandTable } from './brandTable'
import EntryTile from './EntryTile.vue'

const mountTile = (props: Record<string, unknown>) =>
  mount(EntryTile, { props: { title: 'Konto', type: 'password', urls: [], ...props }, global: { plugins: [testI18n()] } })

describe('entry tile', () => {
  it('is an image with the given name, and hidden from assistive technology without one', () => {
    const named = mountTile({ label: 'GitHub' })
    expect([named.attributes('role'), named.attributes('aria-label'), named.attributes('aria-hidden')]).toEqual(['img', 'GitHub', undefined])
    const plain = mountTile({})
    expect([plain.attributes('role'), plain.attributes('aria-label'), plain.attributes('aria-hidden')]).toEqual([undefined, undefined, 'true'])
  })

  it('draws a letter, a symbol or the outline as the rule says, in both sizes, without asking for brands it would not show', () => {
    const load = vi.spyOn(brandTable, 'load')
    const letter = mountTile({ title: 'übersicht', color: '#FAFAFA', size: 'detail' })
    expect(letter.classes()).toEqual(expect.arrayContaining(['entry-tile--detail', 'entry-tile--outlined']))
    expect(letter.text()).toBe('Ü')
    expect(letter.attributes('style')).toContain('color: #16181D')
    const note = mountTile({ type: 'note', icon: 'wallet', urls: ['github.com'] })
    expect(note.classes()).toContain('entry-tile--list')
    expect(note.find('svg.kit-icon').exists()).toBe(true)
    expect(note.text()).toBe('')
    expect(load).not.toHaveBeenCalled()
  })

  it('shows the letter first and the brand mark once the table arrives', async () => {
    const load = vi.spyOn(brandTable, 'load')
    const tile = mountTile({ title: 'github', urls: ['www.github.com'] })
    expect([tile.attributes('data-kind'), tile.text()]).toEqual(['letter', 'G'])
    // The tile asked for the table itself; waiting on the same shared fetch is waiting for its arrival.
    expect(load).toHaveBeenCalled()
    expect(await brandTable.load()).not.toBeNull()
    await nextTick()
    expect(tile.attributes('data-kind')).toBe('brand')
    expect(tile.get('.entry-tile__brand path').attributes('d')).toMatch(/^M/)
    expect(tile.attributes('style')).toContain('background: #181717')
  })
})
