import {
  ArrowRight,
  BookOpen,
  Briefcase,
  Car,
  Check,
  ChevronDown,
  CircleAlert,
  CircleCheck,
  Compass,
  Construction,
  CreditCard,
  Eye,
  EyeOff,
  FileText,
  Fingerprint,
  Globe,
  Heart,
  Hourglass,
  House,
  Info,
  KeyRound,
  Lock,
  Mail,
  MapPin,
  Phone,
  Plane,
  Receipt,
  Server,
  Shield,
  TriangleAlert,
  User,
  Wallet,
  Wifi,
  X,
  type IconNode,
} from 'lucide'

export type { IconNode }

/**
 * The line symbols every screen can name (lucide's drawings, 24 × 24 grid, stroke only), addressed
 * by lucide's kebab-case names. Only the symbols listed here reach the page's bundle: a screen that
 * needs another one adds it here (or registers a set of its own with `registerIcons`).
 */
const icons: Record<string, IconNode> = {
  'arrow-right': ArrowRight,
  'book-open': BookOpen,
  'briefcase': Briefcase,
  'car': Car,
  'check': Check,
  'chevron-down': ChevronDown,
  'circle-alert': CircleAlert,
  'circle-check': CircleCheck,
  'compass': Compass,
  'construction': Construction,
  'credit-card': CreditCard,
  'eye': Eye,
  'eye-off': EyeOff,
  'file-text': FileText,
  'fingerprint': Fingerprint,
  'globe': Globe,
  'heart': Heart,
  'hourglass': Hourglass,
  'house': House,
  'info': Info,
  'key-round': KeyRound,
  'lock': Lock,
  'mail': Mail,
  'map-pin': MapPin,
  'phone': Phone,
  'plane': Plane,
  'receipt': Receipt,
  'server': Server,
  'shield': Shield,
  'triangle-alert': TriangleAlert,
  'user': User,
  'wallet': Wallet,
  'wifi': Wifi,
  'x': X,
}

/** Adds symbols under their kebab-case names, for a feature that draws its own set. */
export function registerIcons(more: Record<string, IconNode>): void {
  Object.assign(icons, more)
}

/** The drawing of a symbol, or none for a name nobody registered. */
export function iconNode(name: string): IconNode | undefined {
  return icons[name]
}
