import QRCode from 'qrcode'
import { describe, expect, it } from 'vitest'
import { decodeQrPixels } from './qrImport'
import { classifyQrText, scaledSize } from './qrText'

/** RGBA pixels of a real QR code made by the encoder: 6 px per module, a quiet zone of 4 modules. */
function qrPixels(text: string, { inverted = false } = {}) {
  const { modules } = QRCode.create(text, { errorCorrectionLevel: 'M' })
  const scale = 6
  const quiet = 4
  const size = (modules.size + 2 * quiet) * scale
  const data = new Uint8ClampedArray(size * size * 4)
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      const mx = Math.floor(x / scale) - quiet
      const my = Math.floor(y / scale) - quiet
      const dark = mx >= 0 && my >= 0 && mx < modules.size && my < modules.size && modules.get(my, mx) === 1
      const value = dark !== inverted ? 0 : 255
      data.set([value, value, value, 255], (y * size + x) * 4)
    }
  }
  return { data, width: size, height: size }
}

function noise(size: number) {
  const data = new Uint8ClampedArray(size * size * 4)
  let seed = 7
  for (let i = 0; i < data.length; i += 4) {
    seed = (seed * 1103515245 + 12345) % 2147483648
    const value = seed % 2 ? 0 : 255
    data.set([value, value, value, 255], i)
  }
  return { data, width: size, height: size }
}

const link = 'otpauth://totp/Bank:ana?secret=JBSWY3DPEHPK3PXP&issuer=Bank&algorithm=SHA256&digits=8'
const scan = ({ data, width, height }: { data: Uint8ClampedArray; width: number; height: number }) => classifyQrText(decodeQrPixels(data, width, height))

describe('reading one-time-code secrets from QR images', () => {
  it.each([
    ['an otpauth totp link', qrPixels(link), { kind: 'accepted', text: link }],
    ['the same link inverted (light on dark)', qrPixels(link, { inverted: true }), { kind: 'accepted', text: link }],
    ['a hotp link', qrPixels('otpauth://hotp/Bank?secret=JBSWY3DPEHPK3PXP&counter=1'), { kind: 'not_otpauth' }],
    ['an export of an authenticator app', qrPixels('otpauth-migration://offline?data=CjEKCkhlbGxv'), { kind: 'migration' }],
    ['a web address', qrPixels('https://bank.example/login'), { kind: 'not_otpauth' }],
    ['an image without a code', noise(200), { kind: 'no_code' }],
  ])('classifies %s', (_name, pixels, expected) => {
    expect(scan(pixels)).toEqual(expected)
  })

  it.each([
    ['  OTPAUTH://TOTP/x?secret=A  ', { kind: 'accepted', text: 'OTPAUTH://TOTP/x?secret=A' }],
    ['OtpAuth-Migration://x', { kind: 'migration' }],
    ['   ', { kind: 'no_code' }],
    [null, { kind: 'no_code' }],
  ])('classifies the decoded text %j', (text, expected) => {
    expect(classifyQrText(text)).toEqual(expected)
  })

  it.each([
    [4000, 3000, 1600, 1200],
    [800, 600, 800, 600],
    [1, 5000, 1, 1600],
    [20000, 3, 1600, 1],
  ])('scales %i × %i to %i × %i', (width, height, w, h) => {
    expect(scaledSize(width, height)).toEqual({ width: w, height: h })
  })
})
