import { createRouter, createWebHistory, type RouterHistory } from 'vue-router'
import { routes } from './routes'

/** Ordinary paths in the browsing history, matched case-insensitively, trailing slash optional. */
export function createAppRouter(history: RouterHistory = createWebHistory()) {
  return createRouter({ history, routes, sensitive: false, strict: false })
}
