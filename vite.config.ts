/// <reference types="vitest/config" />
import { fileURLToPath } from 'node:url'
import { defineConfig } from 'vite'
import vue from '@vitejs/plugin-vue'
import { licencesPlugin } from './tools/licences/licences.mjs'

const root = fileURLToPath(new URL('./app', import.meta.url))
// libsodium's ES module build imports a file its package does not ship; its CommonJS build is
// complete, so every import of the package is pointed there (the dev server pre-bundles it).
const sodiumCommonJs = fileURLToPath(
  new URL('./node_modules/libsodium-wrappers-sumo/dist/modules-sumo/libsodium-wrappers.js', import.meta.url),
)

// One collector for the page and its worker: the about tab lists the packages of both.
const bundledPackages = new Set<string>()

// The shell embeds this build into its executable; Qt 6.4 WebEngine runs Chromium 102, so the
// output must stay within what that engine understands.
export default defineConfig({
  root,
  base: '/',
  plugins: [vue(), licencesPlugin({ collector: bundledPackages })],
  worker: {
    // The strength worker loads its dictionaries as chunks of its own, which needs module workers.
    format: 'es',
    plugins: () => [licencesPlugin({ collector: bundledPackages })],
  },
  resolve: {
    alias: [
      { find: '@', replacement: root },
      { find: /^libsodium-wrappers-sumo$/, replacement: sodiumCommonJs },
    ],
  },
  optimizeDeps: {
    include: ['libsodium-wrappers-sumo'],
  },
  define: {
    // vue-i18n's compile-time feature flags: composition API only, no devtools in production.
    __VUE_I18N_FULL_INSTALL__: 'true',
    __VUE_I18N_LEGACY_API__: 'false',
    __INTLIFY_PROD_DEVTOOLS__: 'false',
  },
  build: {
    outDir: fileURLToPath(new URL('./dist', import.meta.url)),
    emptyOutDir: true,
    target: ['chrome102', 'firefox115', 'safari15'],
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 2048,
  },
  server: {
    proxy: {
      '/api': process.env.COFFERMASTER_DEV_SERVER ?? 'http://127.0.0.1:8787',
    },
  },
  test: {
    root: fileURLToPath(new URL('.', import.meta.url)),
    include: ['app/**/*.test.ts', 'tools/**/*.test.ts', 'cli/**/*.test.ts'],
    environment: 'node',
    restoreMocks: true,
    // A test that navigates loads its route's view on first use, transformed then; on two busy
    // cores that alone has passed the default 5 s.
    testTimeout: 20_000,
  },
})
