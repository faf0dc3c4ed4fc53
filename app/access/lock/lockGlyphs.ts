/** The lock screen's own line symbols (24 × 24 grid, stroke only), beside the kit's set. */
export const LOCK_GLYPHS = {
  'arrow-right': ['M5 12h14', 'm12 5 7 7-7 7'],
  'fingerprint': [
    'M12 10a2 2 0 0 0-2 2c0 1-.1 2.5-.3 4',
    'M14 13.1c0 2.4 0 6.4-1 8.9',
    'M17.3 21c.1-.6.4-2.3.5-3',
    'M2 12a10 10 0 0 1 18-6',
    'M2 16h.01',
    'M21.8 16c.2-2 .1-5.4 0-6',
    'M5 19.5C5.5 18 6 15 6 12a6 6 0 0 1 .3-2',
    'M8.7 22c.2-.7.4-1.3.6-2',
    'M9 6.8a6 6 0 0 1 9 5.2v2',
  ],
} as const

export type LockGlyphName = keyof typeof LOCK_GLYPHS
