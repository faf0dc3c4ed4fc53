import jsQR from 'jsqr'
import { classifyQrText, scaledSize, type QrScanResult } from './qrText'

/** The text of the QR code in RGBA pixels, trying the image as it is and inverted; null without one. */
export function decodeQrPixels(data: Uint8ClampedArray, width: number, height: number): string | null {
  return jsQR(data, width, height, { inversionAttempts: 'attemptBoth' })?.data ?? null
}

async function imagePixels(image: Blob): Promise<ImageData> {
  const bitmap = await createImageBitmap(image)
  try {
    const { width, height } = scaledSize(bitmap.width, bitmap.height)
    const canvas = document.createElement('canvas')
    canvas.width = width
    canvas.height = height
    const context = canvas.getContext('2d', { willReadFrequently: true })
    if (!context) throw new Error('no 2d context')
    context.drawImage(bitmap, 0, 0, width, height)
    return context.getImageData(0, 0, width, height)
  } finally {
    bitmap.close()
  }
}

/** Reads an image file (or a pasted image) and classifies the QR code in it. */
export async function scanQrImage(image: Blob): Promise<QrScanResult> {
  let pixels: ImageData
  try {
    pixels = await imagePixels(image)
  } catch {
    return { kind: 'unreadable' }
  }
  return classifyQrText(decodeQrPixels(pixels.data, pixels.width, pixels.height))
}
