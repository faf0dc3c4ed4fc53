export type TotpAlgorithm = 'SHA1' | 'SHA256' | 'SHA512'

/** A one-time-code secret in canonical form: upper-case Base32 of at least 16 characters. */
export interface TotpSecret {
  secret: string
  algorithm: TotpAlgorithm
  digits: 6 | 8
  period: number
}

export interface PasswordHistoryItem {
  password: string
  changed_at: string
}

/** The whole content of an entry, sealed as one unit under its collection's key. */
export interface EntryRecord {
  v: 1
  type: string
  title: string
  username: string | null
  password: string | null
  urls: string[]
  totp: TotpSecret | null
  notes: string
  tags: string[]
  password_history: PasswordHistoryItem[]
  password_changed_at: string | null
  created_at: string
  updated_at: string
  color?: string
  icon?: string
  [other: string]: unknown
}

/** What the editor hands over. For `color` and `icon`: undefined keeps, null or "" removes, a value sets. */
export interface EntryDraft {
  type: string
  title: string
  username?: string | null
  password?: string | null
  urls?: readonly string[]
  totp?: string | TotpSecret | null
  notes?: string
  tags?: readonly string[]
  color?: string | null
  icon?: string | null
}

/** Serialisation order; every other field follows in the order it was found. */
export const canonicalEntryFields = [
  'v',
  'type',
  'title',
  'username',
  'password',
  'urls',
  'totp',
  'notes',
  'tags',
  'password_history',
  'password_changed_at',
  'created_at',
  'updated_at',
] as const

export const entryLimits = {
  title: 200,
  username: 256,
  password: 1000,
  url: 2048,
  urls: 10,
  notes: 100_000,
  tags: 20,
  tagCodePoints: 32,
  passwordHistory: 10,
  sealedCiphertextChars: 699_051,
} as const

export const entryIconIds = [
  'file-text',
  'wifi',
  'key-round',
  'credit-card',
  'house',
  'shield',
  'user',
  'book-open',
  'map-pin',
  'car',
  'plane',
  'heart',
  'briefcase',
  'wallet',
  'mail',
  'phone',
  'globe',
  'receipt',
] as const

export type EntryIconId = (typeof entryIconIds)[number]

/** Records of another type are shown but never edited. */
export function isEditableType(type: unknown): type is 'password' | 'note' {
  return type === 'password' || type === 'note'
}
