import { ApiClient } from './client'
import { currentClientInfo } from './clientIdentity'
import { createServerApi } from './endpoints'

/** The page's one client; the session sets its token, the server address its base. */
export const apiClient = new ApiClient({ clientInfo: currentClientInfo() })

/** Every endpoint of the server, bound to the shared client: `await api.login(body)`. */
export const api = createServerApi(apiClient)
