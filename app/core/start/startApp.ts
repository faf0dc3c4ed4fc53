import { createPinia } from 'pinia'
import { createApp } from 'vue'
import App from '@/App.vue'
import { shellDeepLinkSource } from '@/access/deepLink/deepLinkSource'
import { startDeepLinkPickup } from '@/access/deepLink/startDeepLinkPickup'
import { forgetEnrolment, reenrol } from '@/core/biometric/enrolment'
import { currentServerAddress, setCurrentServerAddress } from '@/core/api/serverAddress'
import { startDiagnostics } from '@/core/diagnostics/startDiagnostics'
import { createPlatformBridge } from '@/core/platform/bridge'
import { detectOsFamily } from '@/core/platform/osFamily'
import { findShellIpc } from '@/core/platform/shellIpc'
import { useSettingsStore } from '@/core/preferences/settingsStore'
import { startPreferenceSync } from '@/core/preferences/preferenceSync'
import { applyStoredTheme } from '@/core/preferences/theme'
import { createAppRouter } from '@/core/router/createAppRouter'
import { installPageTitle } from '@/core/router/pageTitle'
import { createServerGuard } from '@/core/router/serverGuard'
import { useDesktopSettingsStore } from '@/core/lock/desktopSettingsStore'
import { installLockWiring } from '@/core/lock/lockWiring'
import { configureSessionHooks } from '@/core/session/sessionHooks'
import { useSessionStore } from '@/core/session/sessionStore'
import { useAppUpdaterStore } from '@/core/updater/appUpdaterStore'
import { startVersionChecks } from '@/core/version/versionStore'
import { i18n } from '@/i18n'
import { useClipboardService } from '@/core/clipboard/clipboardService'
import { useAppErrorStore } from '@/kit/appErrorStore'
import { dispatchShortcut } from '@/library/menu/dispatchShortcut'
import { menuModel } from '@/library/menu/menuModel'
import { useShareDialogStore } from '@/library/share/shareDialogStore'
import { useAccountStore } from '@/settings/account/accountStore'
import { installApplicationMenu } from './applicationMenu'
import { followDialogLanguage } from './dialogLanguage'
import { interceptExternalLinks } from './externalLinks'
import { installGlobalErrorHandler } from './globalErrorHandler'
import { wireRouterToSession } from './routerSessionWiring'

/** The page's start, step by step; each awaited step completes before the next begins. */
export async function startApp(mountTarget: string | Element = '#app') {
  // 1. Colours before anything is drawn.
  applyStoredTheme()

  // 2. The bridge to the shell, or the web bridge.
  const bridge = createPlatformBridge()
  configureSessionHooks({
    clearClipboard: () => useClipboardService().clearIfOwn(),
    forgetBiometric: (userId) => forgetEnrolment(userId, bridge.biometric),
    reenrolBiometric: (userId, unlockKey) => reenrol(userId, unlockKey, bridge.biometric),
  })

  // 3. The stored server address is the API base on the desktop; a failed lookup means none.
  if (bridge.kind === 'desktop') setCurrentServerAddress(await bridge.getServerUrl())

  // 4. Application, stores, catalogues, router. The router starts navigating when installed,
  //    so it is installed only after its guards (step 7).
  const app = createApp(App, { environment: bridge.kind })
  const pinia = createPinia()
  app.use(pinia)
  app.use(i18n)
  const router = createAppRouter()
  installPageTitle(router)
  useAppErrorStore()
  const settings = useSettingsStore()
  const desktopSettings = useDesktopSettingsStore()
  useShareDialogStore()
  const updater = useAppUpdaterStore()
  const session = useSessionStore()

  // 5. Whatever escapes a view raises the global error bar.
  installGlobalErrorHandler(app)

  // 6. The crypto library loads in the background; nothing waits for it here.
  void import('@/vault/crypto/sodium').then(({ initSodium }) => initSodium()).catch(() => {})

  // 7. Guards (server first), then the lock wiring: session guard and watcher, inactivity timer,
  //    lock shortcut, settings listener, cross-window channel, and last the session's bootstrap.
  router.beforeEach(createServerGuard({ kind: bridge.kind, serverAddress: () => currentServerAddress.value }))
  const lockWiring = installLockWiring(router, {
    session,
    settings,
    environment: bridge.kind,
    registerSessionGuard: (appRouter) => wireRouterToSession(appRouter, session),
  })
  app.use(router)

  // 8. Language and theme follow the account.
  const accountStore = useAccountStore()
  startPreferenceSync({
    get status() {
      return session.status
    },
    get account() {
      return session.account
    },
    updateProfile: (changes) => accountStore.updateProfile(changes),
  })

  // 9. Client version check now and every 30 minutes.
  const version = startVersionChecks()
  version.setUpdateActions({
    platform: bridge.kind,
    updaterStatus: () => updater.status,
    installUpdate: () => updater.install(),
    openExternal: (url) => bridge.openExternal(url),
    reload: () => window.location.reload(),
  })

  // 10. The desktop's extras.
  if (bridge.kind === 'desktop') {
    interceptExternalLinks(bridge)
    const os = detectOsFamily()
    installApplicationMenu(bridge, router, () => menuModel(os), (entry) => dispatchShortcut(entry.id, os))
    followDialogLanguage(bridge)
    startDiagnostics({ bridge, router, version, serverAddress: currentServerAddress.value })
    void lockWiring.attachSystemLock(bridge, desktopSettings).catch(() => {})
    void updater.check({ silent: true })
    // Invitation links the shell received; each is asked about once a server is known.
    const ipc = findShellIpc()
    if (ipc) void startDeepLinkPickup({ app, source: shellDeepLinkSource(ipc), serverAddress: currentServerAddress })
  }

  // 11. Mount.
  app.mount(mountTarget)
  return { app, router, bridge }
}
