import './styles/index.css'
import { createInterimSession } from './core/start/interimSession'
import { startApp } from './core/start/startApp'

// The session store and the lock wiring join here (`useSession: useSessionStore`, `wireLock`);
// until then the interim session keeps every visitor signed out.
const session = createInterimSession()
void startApp({ useSession: () => session })
