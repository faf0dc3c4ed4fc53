import './styles/index.css'
import { startApp } from './core/start/startApp'

void startApp()
