import { colorByHash, PALETTE, type PaletteColor } from '@/kit'

/** A person's colour when none is stored: the palette colour hashed from the user id. */
export function defaultPersonColor(userId: string): PaletteColor {
  return colorByHash(userId)
}

/** The stored colour as one of the twelve, or null: anything else counts as no choice. */
export function storedPaletteColor(color: string | null | undefined): PaletteColor | null {
  const normalised = (color ?? '').trim().toUpperCase()
  return (PALETTE as readonly string[]).includes(normalised) ? (normalised as PaletteColor) : null
}

/** The reset link shows unless the stored colour already is the default one. */
export function offersColorReset(userId: string, color: string | null | undefined): boolean {
  return storedPaletteColor(color) !== defaultPersonColor(userId)
}

/** The catalogue key of a palette colour's name. */
export function paletteLabelKey(color: string): string {
  return `colors.palette.${color.replace(/^#/, '').toLowerCase()}`
}

/** What a name field may save: the trimmed text, `unchanged`, or `invalid` (empty or over 100). */
export function nameToSave(typed: string, current: string): string | 'unchanged' | 'invalid' {
  const name = typed.trim()
  if (name === current) return 'unchanged'
  if (name.length < 1 || [...name].length > 100) return 'invalid'
  return name
}
