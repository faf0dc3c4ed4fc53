export interface PaletteColor {
  /** Catalogue key `vault.collection.colors.<id>`. */
  id: string
  color: string
}

/** The colors the interface offers for collections, in display order; records accept any hex color. */
export const collectionPalette: readonly PaletteColor[] = Object.freeze([
  { id: 'petrol', color: '#0E6E6A' },
  { id: 'blau', color: '#3B82C4' },
  { id: 'gelb', color: '#C9A227' },
  { id: 'gruen', color: '#2F8A5B' },
  { id: 'rot', color: '#C0352B' },
  { id: 'violett', color: '#7C3AED' },
  { id: 'orange', color: '#C2410C' },
  { id: 'grau', color: '#5B5F69' },
])
