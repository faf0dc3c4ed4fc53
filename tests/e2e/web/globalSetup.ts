import { startServer } from '../support/serverProcess'

/** One real server for the whole suite; its address reaches the tests through the environment. */
export default async function globalSetup() {
  const server = await startServer()
  process.env.COFFERMASTER_E2E_BASE_URL = server.baseUrl
  return async () => server.stop()
}
