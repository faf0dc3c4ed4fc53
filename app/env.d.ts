/// <reference types="vite/client" />

declare module '*.vue' {
  import type { DefineComponent } from 'vue'
  const component: DefineComponent<object, object, unknown>
  export default component
}

declare module 'virtual:licences' {
  /** Every component the page and the shell ship, with its licence; made by tools/licences at build time. */
  const components: { name: string; version: string | null; licence: string; origin: 'page' | 'shell' }[]
  export default components
}
