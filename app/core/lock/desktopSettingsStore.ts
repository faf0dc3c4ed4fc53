import { defineStore } from 'pinia'
import { computed, ref } from 'vue'
import { readDesktopLockOptions, writeDesktopLockOptions, type DesktopLockOptions } from '@/core/preferences/deviceKeys'

/** When the desktop page locks on its own: sleep, screen lock, window close. */
export const useDesktopSettingsStore = defineStore('desktopSettings', () => {
  const options = ref<DesktopLockOptions>(readDesktopLockOptions())

  function set(name: keyof DesktopLockOptions, value: boolean): void {
    options.value = { ...options.value, [name]: value }
    writeDesktopLockOptions(options.value)
  }

  return {
    lockOnSleep: computed(() => options.value.lockOnSleep),
    lockOnScreenLock: computed(() => options.value.lockOnScreenLock),
    lockOnWindowClose: computed(() => options.value.lockOnWindowClose),
    set,
  }
})
