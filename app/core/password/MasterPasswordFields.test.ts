// @vitest-environment happy-dom
import { flushPromises, mount } from '@vue/test-utils'
import { describe, expect, it, vi } from 'vitest'
import { testI18n } from '@/kit/testing'
import MasterPasswordFields from './MasterPasswordFields.vue'

// Every check passes through here, so a test can hold back the answer for one password.
const gate = vi.hoisted(() => ({ held: new Map<string, Promise<void>>() }))
vi.mock('@/vault/health/masterPasswordPolicy', async (importOriginal) => {
  const actual = await importOriginal<typeof import('@/vault/health/masterPasswordPolicy')>()
  return {
    ...actual,
    checkMasterPassword: async (password: string, repeat: string, inputs?: readonly string[]) => {
      await gate.held.get(password)
      return actual.checkMasterPassword(password, repeat, inputs)
    },
  }
})

const strong = 'Elefant Tresor Sommer Wiese'

function mountFields(props: Record<string, unknown> = {}) {
  return mount(MasterPasswordFields, {
    props: { password: '', repeat: '', userInputs: [], submitted: false, ...props },
    global: { plugins: [testI18n()] },
  })
}

type Fields = ReturnType<typeof mountFields>
const validate = (fields: Fields) => (fields.vm as unknown as { validate(): Promise<boolean> }).validate()

/** A check of the current values; once it answered, the fields show that answer. */
async function settle(fields: Fields) {
  await validate(fields)
  await flushPromises()
}

const passwordNote = (fields: Fields) => fields.get('[data-testid=master-password]').element.closest('.field')!.querySelector('[role=alert]')?.textContent ?? null

describe('master-password fields', () => {
  it.each([
    ['empty', '', 'Bitte gib dein Masterpasswort ein.'],
    ['11 characters', 'Abcdefghij1', 'Das Masterpasswort braucht mindestens 12 Zeichen.'],
    ['257 characters', 'Xy7'.repeat(85) + 'Qz', 'Das Masterpasswort darf höchstens 256 Zeichen haben.'],
    ['long but predictable', 'password1234', 'Das Masterpasswort ist zu schwach. Wähle eine längere Wortfolge.'],
    ['12 emoji (24 UTF-16 units)', '😀🐘🔒🌞🌿🎈🦊🍋🚲🎻🧭🪁', null],
    ['a passphrase', strong, null],
  ])('once submitted, %s shows %j', async (_case, password, message) => {
    const fields = mountFields({ password, repeat: password, submitted: true })
    await settle(fields)
    expect(passwordNote(fields)).toBe(message)
  }, 20_000)

  it('shows no rule message before the first submission, but the external error', async () => {
    const fields = mountFields({ password: 'kurz', error: 'Vom Server abgelehnt' })
    await settle(fields)
    expect(passwordNote(fields)).toBe('Vom Server abgelehnt')
    await fields.setProps({ submitted: true })
    expect(passwordNote(fields)).toBe('Das Masterpasswort braucht mindestens 12 Zeichen.')
  })

  it('rates the password on a meter, hidden while empty', async () => {
    const fields = mountFields({ password: 'aaaa' })
    await settle(fields)
    expect(fields.get('.meter').attributes('data-level')).toBe('low')
    expect(fields.findAll('.meter__bar--lit').length).toBeLessThanOrEqual(1)
    await fields.setProps({ password: strong })
    await settle(fields)
    expect([fields.get('.meter').attributes('data-level'), fields.findAll('.meter__bar--lit').length, fields.get('.meter__label').text()]).toEqual([
      'good',
      4,
      'Stärke: Sehr stark',
    ])
    await fields.setProps({ password: '' })
    expect(fields.find('.meter').exists()).toBe(false)
  })

  it('drops a rating that arrives after a newer change', async () => {
    let release = () => {}
    gate.held.set('aaaaaaaaaaaa', new Promise<void>((resolve) => (release = resolve)))
    const fields = mountFields({ password: 'aaaaaaaaaaaa' })
    await fields.setProps({ password: strong })
    await settle(fields)
    expect(fields.get('.meter__label').text()).toBe('Stärke: Sehr stark')
    release()
    await settle(fields)
    expect(fields.get('.meter__label').text()).toBe('Stärke: Sehr stark')
    gate.held.clear()
  })

  it('marks a matching repetition and names a different one once submitted', async () => {
    const fields = mountFields({ password: strong, repeat: strong.slice(0, 5) })
    await settle(fields)
    expect(fields.find('[data-testid=password-match]').exists()).toBe(false)
    expect(fields.text()).not.toContain('stimmen nicht überein')
    await fields.setProps({ submitted: true })
    expect(fields.text()).toContain('Die Passwörter stimmen nicht überein.')
    await fields.setProps({ repeat: strong })
    expect(fields.get('[data-testid=password-match]').text()).toBe('Die Passwörter stimmen überein.')
    expect(fields.text()).not.toContain('stimmen nicht überein')
  })

  it('reports validity changes and validates on demand', async () => {
    const fields = mountFields({ password: strong, repeat: '' })
    await settle(fields)
    expect(await validate(fields)).toBe(false)
    await fields.setProps({ repeat: strong })
    await settle(fields)
    expect(await validate(fields)).toBe(true)
    await fields.setProps({ password: 'password1234', repeat: 'password1234' })
    await settle(fields)
    expect(fields.emitted('valid')).toEqual([[true], [false]])
  })

  it('passes typing back through both models', async () => {
    const fields = mountFields()
    await fields.get('[data-testid=master-password]').setValue('neu')
    await fields.get('[data-testid=master-password-repeat]').setValue('neu2')
    expect([fields.emitted('update:password')?.at(-1), fields.emitted('update:repeat')?.at(-1)]).toEqual([['neu'], ['neu2']])
  })
})
