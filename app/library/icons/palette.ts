// The palette and its hash live in the kit, because avatars colour themselves by the same rule;
// the library reaches them here, beside the rest of the tile logic.
export { PALETTE, colorByHash, fnv1a32, type PaletteColor } from '@/kit/palette'

/** Catalogue key of a palette colour's name ("Orange", "Bernstein", …). */
export function paletteLabelKey(color: string): string {
  return `colors.palette.${color.replace(/^#/, '').toLowerCase()}`
}
