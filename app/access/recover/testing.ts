/**
 * A stand-in for the strength estimate in screen tests (the estimate has its own tests): every
 * password is strong enough, once the gate is open, and a set failure makes the check fail.
 */
export const strengthGate = {
  gate: Promise.resolve() as Promise<unknown>,
  failure: null as Error | null,
  reset() {
    this.gate = Promise.resolve()
    this.failure = null
  },
  async passwordStrength() {
    await strengthGate.gate
    if (strengthGate.failure) throw strengthGate.failure
    return { score: 3 }
  },
}

/** Submits a form twice while the password check of the first submission still waits. */
export async function submitTwiceWhileChecking(form: { trigger(event: 'submit'): Promise<void> }): Promise<void> {
  let open!: () => void
  strengthGate.gate = new Promise((resolve) => (open = () => resolve(undefined)))
  await form.trigger('submit')
  await form.trigger('submit')
  open()
}
