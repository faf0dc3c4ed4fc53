import { onScopeDispose, readonly, ref } from 'vue'
import { useRouter } from 'vue-router'

/**
 * The one guard for leaving the editor: Cancel, Escape and every route change ask through
 * `mayLeave`, which asks the user only when something changed and the editor was not left on
 * purpose (saved, a conflict resolved, a discard confirmed). Closing or reloading the window gets
 * the browser's own question while something changed. Locking and signing out never wait for an
 * answer: the vault is closed already, and the question would block the lock screen.
 */
/** Where locking and signing out lead; going there never waits for the question. */
const CLOSING_ROUTES: ReadonlySet<unknown> = new Set(['locked', 'login'])

export function useLeaveGuard(changed: () => boolean) {
  const router = useRouter()
  const asking = ref(false)
  const leftOnPurpose = ref(false)
  let pending: Promise<boolean> | null = null
  let answer: ((leave: boolean) => void) | null = null

  function mayLeave(): Promise<boolean> {
    if (leftOnPurpose.value || !changed()) return Promise.resolve(true)
    if (pending) return pending
    asking.value = true
    pending = new Promise<boolean>((resolve) => {
      answer = (leave) => {
        asking.value = false
        answer = null
        pending = null
        if (leave) leftOnPurpose.value = true
        resolve(leave)
      }
    })
    return pending
  }

  /** The dialog's answer: true discards the changes and goes on leaving. */
  function decide(leave: boolean): void {
    answer?.(leave)
  }

  function markLeft(): void {
    leftOnPurpose.value = true
  }

  const removeGuard = router.beforeEach((to, from) => {
    if (to.fullPath === from.fullPath || CLOSING_ROUTES.has(to.name)) return true
    return mayLeave()
  })
  const onBeforeUnload = (event: BeforeUnloadEvent) => {
    if (leftOnPurpose.value || !changed()) return
    event.preventDefault()
    event.returnValue = ''
  }
  window.addEventListener('beforeunload', onBeforeUnload)

  onScopeDispose(() => {
    removeGuard()
    window.removeEventListener('beforeunload', onBeforeUnload)
    answer?.(false)
  })

  return { asking: readonly(asking), leftOnPurpose: readonly(leftOnPurpose), mayLeave, decide, markLeft }
}
