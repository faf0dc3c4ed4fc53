import { beforeAll, describe, expect, it } from 'vitest'
import { generateSymmetricKey, sealEnvelope } from '../crypto/envelope'
import { envelopeLabels } from '../crypto/labels'
import { initSodium } from '../crypto/sodium'
import { PayloadValidationError } from '../records/payloadValidationError'
import { errorCodeOf } from '../testing/errorCode'
import {
  buildCollectionMetadata,
  openCollectionMetadata,
  parseCollectionMetadata,
  sealCollectionMetadata,
  serializeCollectionMetadata,
} from './collectionMetadata'

const collectionId = '5d1e2f3a-4b5c-4d6e-8f70-81a2b3c4d5e6'

beforeAll(async () => {
  await initSodium()
})

function fieldsOf(name: string, color?: string) {
  try {
    buildCollectionMetadata(name, color)
  } catch (error) {
    return (error as PayloadValidationError).fields
  }
  return {}
}

describe('collection metadata', () => {
  it('trims the name, upper-cases the color and defaults it', () => {
    expect(buildCollectionMetadata('  Familie ', '#3b82c4')).toEqual({ v: 1, name: 'Familie', color: '#3B82C4' })
    expect(buildCollectionMetadata('Familie')).toEqual({ v: 1, name: 'Familie', color: '#0E6E6A' })
  })

  it.each([
    ['an empty name', '  ', '#0E6E6A', { name: 'Bitte gib einen Namen an.' }],
    ['an 81-character name', 'n'.repeat(81), '#0E6E6A', { name: 'Der Name darf höchstens 80 Zeichen lang sein.' }],
    ['a short color', 'x', '#FFF', { color: 'Die Farbe ist ungültig.' }],
    ['both', '', 'blue', { name: 'Bitte gib einen Namen an.', color: 'Die Farbe ist ungültig.' }],
  ])('refuses %s', (_, name, color, fields) => {
    expect(fieldsOf(name, color)).toEqual(fields)
  })

  it.each([
    ['a list', '[]', 'invalid_payload'],
    ['v 2', { v: 2, name: 'a', color: '#000000' }, 'unsupported_version'],
    ['v as text', { v: '1', name: 'a', color: '#000000' }, 'invalid_payload'],
    ['an empty name', { v: 1, name: '', color: '#000000' }, 'invalid_payload'],
    ['a color without #', { v: 1, name: 'a', color: '000000' }, 'invalid_payload'],
  ])('does not read %s', (_, input, code) => {
    expect(errorCodeOf(() => parseCollectionMetadata(input))).toBe(code)
  })

  it('reads any-case colors and keeps unknown fields after the known ones', () => {
    const metadata = parseCollectionMetadata('{"extra":true,"color":"#abcdef","name":"N","v":1}')
    expect(serializeCollectionMetadata(metadata)).toBe('{"v":1,"name":"N","color":"#abcdef","extra":true}')
  })

  it('seals under the collection label and opens only there', () => {
    const key = generateSymmetricKey()
    const metadata = buildCollectionMetadata('Arbeit', '#C0352B')
    const envelope = sealCollectionMetadata(key, metadata, collectionId)
    expect(openCollectionMetadata(key, envelope, collectionId)).toEqual(metadata)
    expect(errorCodeOf(() => openCollectionMetadata(key, envelope, '00000000-0000-4000-8000-000000000000'))).toBe('decrypt_failed')
    const broken = sealEnvelope(key, new Uint8Array([0xc3]), envelopeLabels.collection(collectionId))
    expect(errorCodeOf(() => openCollectionMetadata(key, broken, collectionId))).toBe('decrypt_failed')
  })
})
