// @vitest-environment happy-dom
import { mount } from '@vue/test-utils'
import { describe, expect, it } from 'vitest'
import { defineComponent, h, ref } from 'vue'
import { testI18n } from '@/kit/testing'
import WordsInput from './WordsInput.vue'
import { emptyRecoveryWords } from './recoveryWordEntry'

function mountWords(error?: string) {
  const words = ref(emptyRecoveryWords())
  const host = defineComponent(() => () => h(WordsInput, { modelValue: words.value, 'onUpdate:modelValue': (v: string[]) => (words.value = v), error }))
  const wrapper = mount(host, { attachTo: document.body, global: { plugins: [testI18n()] } })
  const field = (n: number) => wrapper.get<HTMLInputElement>(`[data-testid=recovery-word-${n}]`)
  return { wrapper, words, field }
}

const settle = () => new Promise((resolve) => setTimeout(resolve))

describe('recovery word entry', () => {
  it('labels the group and each of the 12 fields, with spell checking off', () => {
    const { wrapper, field } = mountWords()
    const group = wrapper.get('[role=group]')
    expect(wrapper.get(`#${group.attributes('aria-labelledby')}`).text()).toBe('Wiederherstellungsschlüssel (12 Wörter)')
    expect(wrapper.findAll('input')).toHaveLength(12)
    expect(field(7).attributes()).toMatchObject({ 'aria-label': 'Wort 7', spellcheck: 'false', autocomplete: 'off', autocapitalize: 'off' })
    wrapper.unmount()
  })

  it('spreads pasted words from the field pasted into and focuses the field after them', async () => {
    const { wrapper, words, field } = mountWords()
    await field(3).trigger('paste', { clipboardData: { getData: () => 'Abandon, ability; able  about' } })
    await settle()
    expect(words.value.slice(0, 7)).toEqual(['', '', 'abandon', 'ability', 'able', 'about', ''])
    expect(document.activeElement).toBe(field(7).element)
    expect(field(4).element.value).toBe('ability')
    wrapper.unmount()
  })

  it('pastes a single word normally', async () => {
    const { wrapper, words, field } = mountWords()
    await field(2).trigger('paste', { clipboardData: { getData: () => ' Zoo ' } })
    expect(words.value).toEqual(emptyRecoveryWords())
    wrapper.unmount()
  })

  it.each([
    ['keeps a typed word trimmed and in lower case', 'Abandon ', ['abandon', '']],
    ['spreads several typed words', 'zoo wrong', ['zoo', 'wrong']],
  ])('%s', async (_, typed, firstTwo) => {
    const { wrapper, words, field } = mountWords()
    await field(1).setValue(typed)
    expect(words.value.slice(0, 2)).toEqual(firstTwo)
    expect(field(1).element.value).toBe(firstTwo[0])
    wrapper.unmount()
  })

  it('moves on with the space key instead of typing a blank, except in the last field', async () => {
    const { wrapper, field } = mountWords()
    field(5).element.focus()
    const moved = new KeyboardEvent('keydown', { key: ' ', cancelable: true })
    field(5).element.dispatchEvent(moved)
    await settle()
    expect([moved.defaultPrevented, document.activeElement]).toEqual([true, field(6).element])
    const last = new KeyboardEvent('keydown', { key: ' ', cancelable: true })
    field(12).element.dispatchEvent(last)
    expect(last.defaultPrevented).toBe(false)
    wrapper.unmount()
  })

  it('shows an error in place of the hint and marks the fields', () => {
    const { wrapper, field } = mountWords('Bitte gib alle 12 Wörter ein.')
    expect(wrapper.get('[role=alert]').text()).toBe('Bitte gib alle 12 Wörter ein.')
    expect(wrapper.text()).not.toContain('auf einmal')
    expect(field(1).attributes('aria-invalid')).toBe('true')
    wrapper.unmount()
  })
})
