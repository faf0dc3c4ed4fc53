import { defineAsyncComponent } from 'vue'
import type { RouteRecordRaw } from 'vue-router'
import { useShareDialogStore } from '@/library/share/shareDialogStore'

declare module 'vue-router' {
  interface RouteMeta {
    /** Catalogue key of the page title; without one the title is the product name. */
    titleKey?: string
  }
}

const LibraryView = () => import('@/library/LibraryView.vue')

const settingsTabs: RouteRecordRaw[] = [
  { path: 'konto', name: 'settings-konto', component: () => import('@/settings/AccountTab.vue'), meta: { titleKey: 'pageTitle.settingsKonto' } },
  { path: 'sicherheit', name: 'settings-sicherheit', component: () => import('@/settings/SecurityTab.vue'), meta: { titleKey: 'pageTitle.settingsSicherheit' } },
  {
    path: 'wiederherstellung',
    name: 'settings-wiederherstellung',
    component: () => import('@/settings/RecoveryTab.vue'),
    meta: { titleKey: 'pageTitle.settingsWiederherstellung' },
  },
  { path: 'darstellung', name: 'settings-darstellung', component: () => import('@/settings/AppearanceTab.vue'), meta: { titleKey: 'pageTitle.settingsDarstellung' } },
  {
    path: 'import-export',
    name: 'settings-import-export',
    component: () => import('@/settings/ImportExportTab.vue'),
    meta: { titleKey: 'importExport.pageTitle' },
  },
  { path: 'konten', name: 'settings-konten', component: () => import('@/settings/AccountsTab.vue'), meta: { titleKey: 'pageTitle.settingsKonten' } },
  {
    path: 'ueber',
    name: 'settings-ueber',
    component: () => import('@/settings/AboutTab.vue'),
    // The about tab offers the access screens' server change (desktop only) without importing them.
    props: { changeServerDialog: defineAsyncComponent(() => import('@/access/server/ChangeServerDialog.vue')) },
    meta: { titleKey: 'pageTitle.settingsUeber' },
  },
]

const signedIn: RouteRecordRaw[] = [
  // `/` leads to the library only after the guards have seen it as `/`, which names no return target.
  { path: '', component: LibraryView, beforeEnter: () => '/alle' },
  { path: '/alle/:entryId?', name: 'all', component: LibraryView, meta: { titleKey: 'pageTitle.all' } },
  { path: '/favoriten/:entryId?', name: 'favorites', component: LibraryView, meta: { titleKey: 'pageTitle.favorites' } },
  { path: '/collection/:collectionId/teilen', name: 'collection-share', meta: { titleKey: 'pageTitle.collectionShare' }, redirect: openShareDialog },
  { path: '/collection/:collectionId/:entryId?', name: 'collection', component: LibraryView, meta: { titleKey: 'pageTitle.collection' } },
  { path: '/suche/:entryId?', name: 'search', component: LibraryView, meta: { titleKey: 'pageTitle.search' } },
  { path: '/neu', name: 'entry-new', component: LibraryView, meta: { titleKey: 'pageTitle.entryNew' } },
  { path: '/eintrag/:entryId/bearbeiten', name: 'entry-edit', component: LibraryView, meta: { titleKey: 'pageTitle.entryEdit' } },
  { path: '/sicherheit', name: 'security-health', component: () => import('@/library/SecurityHealthView.vue'), meta: { titleKey: 'pageTitle.securityHealth' } },
  { path: '/einstellungen', component: () => import('@/settings/SettingsView.vue'), redirect: '/einstellungen/konto', children: settingsTabs },
  { path: '/einstellungen/rollen-und-rechte', name: 'roles', component: () => import('@/settings/RolesView.vue'), meta: { titleKey: 'pageTitle.roles' } },
]

function openShareDialog(to: { params: Record<string, string | string[]> }) {
  const collectionId = String(to.params.collectionId)
  useShareDialogStore().open(collectionId)
  return { name: 'collection', params: { collectionId } }
}

/** Every address of the page; views load on first use. */
export const routes: RouteRecordRaw[] = [
  { path: '/anmelden', name: 'login', component: () => import('@/access/LoginView.vue'), meta: { titleKey: 'pageTitle.login' } },
  { path: '/gesperrt', name: 'locked', component: () => import('@/access/LockView.vue'), meta: { titleKey: 'pageTitle.locked' } },
  { path: '/einrichtung', name: 'setup', component: () => import('@/access/SetupView.vue'), meta: { titleKey: 'pageTitle.setup' } },
  { path: '/einladung/:token?', name: 'invitation', component: () => import('@/access/InvitationView.vue'), meta: { titleKey: 'pageTitle.invitation' } },
  { path: '/server', name: 'server', component: () => import('@/access/ServerView.vue'), meta: { titleKey: 'desktop.pageTitle' } },
  { path: '/wiederherstellen', name: 'recover', component: () => import('@/access/RecoverView.vue'), meta: { titleKey: 'pageTitle.recover' } },
  { path: '/', component: () => import('@/library/AppShell.vue'), children: signedIn },
  // The shell opens the page at its file name; that address means the start page.
  { path: '/index.html', redirect: '/' },
  { path: '/:pathMatch(.*)*', name: 'not-found', component: () => import('./NotFoundView.vue'), meta: { titleKey: 'pageTitle.notFound' } },
]
