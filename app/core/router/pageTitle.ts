import type { Router } from 'vue-router'
import { translate } from '@/i18n/i18n'
import { onLocaleChange } from '@/i18n/localeState'

/** The document title after every navigation and every change of language. */
export function pageTitleFor(titleKey: unknown, t: (key: string, named?: Record<string, unknown>) => string = translate): string {
  if (typeof titleKey !== 'string') return t('app.name')
  return t('pageTitle.suffix', { title: t(titleKey) })
}

export function installPageTitle(router: Router, target: { title: string } = document): () => void {
  const update = () => {
    target.title = pageTitleFor(router.currentRoute.value.meta.titleKey)
  }
  const stopNavigation = router.afterEach(update)
  const stopLocale = onLocaleChange(update)
  return () => {
    stopLocale()
    stopNavigation()
  }
}
