import {
  ArrowRight,
  Check,
  ChevronDown,
  CircleAlert,
  CircleCheck,
  Compass,
  Construction,
  Eye,
  EyeOff,
  Fingerprint,
  Globe,
  Hourglass,
  Info,
  Lock,
  Mail,
  Server,
  TriangleAlert,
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
  'check': Check,
  'chevron-down': ChevronDown,
  'circle-alert': CircleAlert,
  'circle-check': CircleCheck,
  'compass': Compass,
  'construction': Construction,
  'eye': Eye,
  'eye-off': EyeOff,
  'fingerprint': Fingerprint,
  'globe': Globe,
  'hourglass': Hourglass,
  'info': Info,
  'lock': Lock,
  'mail': Mail,
  'server': Server,
  'triangle-alert': TriangleAlert,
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
