import { describe, expect, it, vi } from 'vitest'
import { BiometricError } from './bridgeErrors'
import { createPlatformBridge, platformBridge, setPlatformBridge } from './bridge'
import { detectOsFamily } from './osFamily'
import { safeExternalUrl } from './safeExternalUrl'
import { fakeShellIpc } from './testing'
import { createWebBridge } from './webBridge'

describe('safeExternalUrl', () => {
  it.each([
    ['https://example.org', 'https://example.org/'],
    ['HTTP://Example.org:8080/x?y#z', 'http://example.org:8080/x?y#z'],
    ['https://a:b@example.org', null],
    ['https://a@example.org', null],
    ['ftp://example.org', null],
    ['/relative', null],
    ['file:///etc/passwd', null],
    [42, null],
  ])('%s → %s', (input, expected) => {
    expect(safeExternalUrl(input)).toBe(expected)
  })
})

describe('web bridge', () => {
  it('opens safe addresses without opener or referrer and refuses the rest', async () => {
    const open = vi.fn()
    const bridge = createWebBridge(open)
    await expect(bridge.openExternal('https://example.org')).resolves.toBe(true)
    await expect(bridge.openExternal('mailto:x@example.org')).resolves.toBe(false)
    expect(open.mock.calls).toEqual([['https://example.org/', '_blank', 'noopener,noreferrer']])
  })

  it('has no shell facilities and refuses server addresses as unsupported', async () => {
    const bridge = createWebBridge(vi.fn())
    expect([bridge.kind, bridge.biometric, bridge.updater, bridge.clipboard]).toEqual(['web', null, null, null])
    await expect(bridge.getServerUrl()).resolves.toBeNull()
    await expect(bridge.setServerUrl('https://x')).rejects.toMatchObject({ name: 'ServerUrlError', code: 'unsupported' })
    await expect(bridge.validateServerUrl('https://x')).rejects.toMatchObject({ code: 'unsupported' })
  })

  it('is what the page gets before the start creates the real one', () => {
    setPlatformBridge(null)
    expect(platformBridge().kind).toBe('web')
    createPlatformBridge({ __COFFERMASTER_IPC__: fakeShellIpc().ipc })
    expect(platformBridge().kind).toBe('desktop')
    setPlatformBridge(null)
  })
})

describe('bridge details', () => {
  it.each([
    ['MacIntel', 'mac'],
    ['iPhone', 'mac'],
    ['Win32', 'other'],
    ['Linux x86_64', 'other'],
  ])('platform %s → %s', (platform, family) => {
    expect(detectOsFamily(platform)).toBe(family)
  })

  it('takes a biometric rejection without detail as its code', () => {
    expect(BiometricError.fromShellRejection('cancelled')).toMatchObject({ code: 'cancelled', detail: '' })
  })
})
