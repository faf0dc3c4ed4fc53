export {
  buildCollectionMetadata,
  COLLECTION_NAME_MAX,
  DEFAULT_COLLECTION_COLOR,
  openCollectionMetadata,
  parseCollectionMetadata,
  PERSONAL_COLLECTION_NAME,
  sealCollectionMetadata,
  serializeCollectionMetadata,
  type CollectionMetadata,
} from './collectionMetadata'
export { collectionPalette, type PaletteColor } from './collectionPalette'
export { fingerprintOf, type Fingerprint } from './fingerprint'
