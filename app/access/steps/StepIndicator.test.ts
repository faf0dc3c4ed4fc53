// @vitest-environment happy-dom
import { mount } from '@vue/test-utils'
import { describe, expect, it } from 'vitest'
import { testI18n } from '@/kit/testing'
import StepIndicator from './StepIndicator.vue'

describe('step indicator', () => {
  it.each([
    [1, 2, [true, false]],
    [2, 2, [true, true]],
    [2, 3, [true, true, false]],
  ])('step %i of %i lights the steps reached', (step, total, lit) => {
    const indicator = mount(StepIndicator, { props: { step, total }, global: { plugins: [testI18n()] } })
    expect(indicator.text()).toBe(`Schritt ${step} von ${total}`)
    expect(indicator.findAll('.steps__bar').map((bar) => bar.classes('steps__bar--lit'))).toEqual(lit)
  })
})
