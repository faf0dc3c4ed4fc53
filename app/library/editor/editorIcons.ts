import { QrCode, RefreshCw } from 'lucide'
import { registerIcons } from '@/kit/icons'

// The editor's own symbols; registered when the editor's chunk loads, before anything draws them.
registerIcons({ 'qr-code': QrCode, 'refresh-cw': RefreshCw })
