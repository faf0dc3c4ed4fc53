// @vitest-environment happy-dom
import { mount } from '@vue/test-utils'
import { describe, expect, it } from 'vitest'
import KitTextField from './KitTextField.vue'
import { testI18n } from './testing'

const mountField = (props: Record<string, unknown>) => mount(KitTextField, { props: { label: 'Masterpasswort', ...props }, global: { plugins: [testI18n()] } })

describe('text field', () => {
  it('labels the input and describes it by its hint', () => {
    const field = mountField({ hint: 'Mindestens 12 Zeichen' })
    const input = field.get('input')
    expect(field.get('label').attributes('for')).toBe(input.attributes('id'))
    expect(field.get(`#${input.attributes('aria-describedby')}`).text()).toBe('Mindestens 12 Zeichen')
  })

  it('replaces the hint with the error and announces it', () => {
    const field = mountField({ hint: 'Mindestens 12 Zeichen', error: 'Zu kurz' })
    expect(field.text()).not.toContain('Mindestens')
    expect(field.get('[role=alert]').text()).toBe('Zu kurz')
    expect(field.get('input').attributes('aria-invalid')).toBe('true')
  })

  it('shows and hides a password with a labelled toggle', async () => {
    const field = mountField({ type: 'password' })
    const toggle = field.get('button')
    expect([field.get('input').attributes('type'), toggle.attributes('aria-label')]).toEqual(['password', 'Passwort anzeigen'])
    await toggle.trigger('click')
    expect([field.get('input').attributes('type'), toggle.attributes('aria-label')]).toEqual(['text', 'Passwort verbergen'])
  })

  it('has no toggle when turned off', () => {
    expect(mountField({ type: 'password', revealable: false }).find('button').exists()).toBe(false)
  })
})
