export { buildEntryRecord } from './buildEntryRecord'
export {
  canonicalEntryFields,
  entryIconIds,
  entryLimits,
  isEditableType,
  type EntryDraft,
  type EntryIconId,
  type EntryRecord,
  type PasswordHistoryItem,
  type TotpAlgorithm,
  type TotpSecret,
} from './entryRecord'
export { parseEntryRecord, serializeEntryRecord } from './parseEntryRecord'
export { PayloadValidationError, type FieldMessages } from './payloadValidationError'
export { openEntry, sealEntry } from './sealEntry'
export { normalizeTag, normalizeTags } from './tags'
export { cleanTotpSecret, parseTotp } from './totpSecret'
