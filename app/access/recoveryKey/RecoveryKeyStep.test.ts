// @vitest-environment happy-dom
import { mount } from '@vue/test-utils'
import { createPinia, setActivePinia } from 'pinia'
import { beforeEach, describe, expect, it } from 'vitest'
import { testI18n } from '@/kit/testing'
import RecoveryKeyStep from './RecoveryKeyStep.vue'

const words = ['abandon', 'ability', 'able', 'about', 'above', 'absent', 'absorb', 'abstract', 'absurd', 'abuse', 'access', 'accident']

function mountStep(props: Record<string, unknown> = {}, attachTo?: HTMLElement) {
  return mount(RecoveryKeyStep, {
    attachTo,
    props: { words, name: 'Anna', email: 'anna@example.org', server: 'tresor.example', busy: false, confirmed: false, ...props },
    slots: { default: '<a data-testid="slotted">Zur Anmeldung</a>' },
    global: { plugins: [testI18n()] },
  })
}

beforeEach(() => setActivePinia(createPinia()))

describe('recovery key step', () => {
  it('shows step 2 of 2 and the twelve words, numbered and labelled for assistive technology', () => {
    const step = mountStep()
    expect(step.text()).toContain('Schritt 2 von 2')
    const items = step.findAll('[data-testid=recovery-words] li')
    expect(items.map((item) => item.get('.words__word').text())).toEqual(words)
    expect([items[0]!.get('.words__number').text(), items[11]!.get('.visually-hidden').text()]).toEqual(['01', 'Wort 12'])
    expect(step.get('ol').attributes('aria-label')).toBe('Wiederherstellungsschlüssel sichern')
  })

  it('takes the focus to its title when it replaces the first step', () => {
    const step = mountStep({}, document.body)
    expect(document.activeElement).toBe(step.get('h1').element)
    step.unmount()
  })

  it('finishes only once the box is ticked', async () => {
    const step = mountStep()
    const finish = step.get('[data-testid=recovery-finish]')
    expect(finish.attributes('disabled')).toBeDefined()
    expect(step.text()).toContain('Ohne diese Bestätigung geht es nicht weiter.')
    await step.get('[data-testid=recovery-confirm]').setValue(true)
    expect(step.emitted('update:confirmed')).toEqual([[true]])
    await step.setProps({ confirmed: true })
    expect(finish.attributes('disabled')).toBeUndefined()
    expect(step.text()).not.toContain('Ohne diese Bestätigung')
    await finish.trigger('click')
    expect(step.emitted('finish')).toHaveLength(1)
  })

  it('goes back unless busy, and shows the error line before the slotted content', async () => {
    const step = mountStep({ error: 'Keine Verbindung zum Server.' })
    await step.get('[data-testid=recovery-back]').trigger('click')
    expect(step.emitted('back')).toHaveLength(1)
    const alert = step.get('[role=alert]')
    expect(alert.text()).toBe('Keine Verbindung zum Server.')
    expect(alert.element.nextElementSibling?.getAttribute('data-testid')).toBe('slotted')
    await step.setProps({ busy: true, confirmed: true })
    expect(step.get('[data-testid=recovery-back]').attributes('disabled')).toBeDefined()
    expect(step.get('[data-testid=recovery-finish]').attributes('aria-busy')).toBe('true')
  })
})
