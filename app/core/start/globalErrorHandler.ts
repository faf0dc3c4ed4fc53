import type { App, ComponentPublicInstance } from 'vue'
import { useAppErrorStore } from '@/kit/appErrorStore'

/** Where an error arose: the component's name and Vue's description of the phase. */
export function errorPlace(instance: ComponentPublicInstance | null, info: string): string {
  const name = instance?.$options?.name ?? instance?.$options?.__name
  return name ? `${name}: ${info}` : info
}

/** Every error that escapes a view (rendering, handlers, lifecycle) raises the global error bar. */
export function installGlobalErrorHandler(app: App): void {
  const appError = useAppErrorStore()
  app.config.errorHandler = (error, instance, info) => appError.report(error, errorPlace(instance, info))
}
