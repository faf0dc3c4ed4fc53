export type QrScanFailure = 'no_code' | 'migration' | 'not_otpauth' | 'unreadable'

export type QrScanResult = { kind: 'accepted'; text: string } | { kind: QrScanFailure }

/** What a decoded QR text means for the one-time-code field. */
export function classifyQrText(decoded: string | null | undefined): QrScanResult {
  const text = (decoded ?? '').trim()
  if (!text) return { kind: 'no_code' }
  if (/^otpauth-migration:\/\//i.test(text)) return { kind: 'migration' }
  if (/^otpauth:\/\/totp\//i.test(text)) return { kind: 'accepted', text }
  return { kind: 'not_otpauth' }
}

/** QR images are scaled down so the longer side is at most `limit` pixels; never enlarged, never below 1. */
export function scaledSize(width: number, height: number, limit = 1600): { width: number; height: number } {
  const factor = Math.min(1, limit / Math.max(width, height, 1))
  return { width: Math.max(1, Math.round(width * factor)), height: Math.max(1, Math.round(height * factor)) }
}
