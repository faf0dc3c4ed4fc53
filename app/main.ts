import { createApp } from 'vue'
import App from './App.vue'
import { detectEnvironment } from './core/platform/environment'
import { findShellIpc } from './core/platform/shellIpc'

const environment = detectEnvironment()

// Diagnostics go to the shell's error output; a failing log call must never disturb the start.
findShellIpc()?.invoke('log_frontend', { message: `start server=none kind=${environment}` }).catch(() => {})

createApp(App, { environment }).mount('#app')
