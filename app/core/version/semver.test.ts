import { describe, expect, it } from 'vitest'
import { isLowerVersion, parseVersion } from './semver'

describe('isLowerVersion', () => {
  it.each<[unknown, unknown, boolean]>([
    ['2.0.1', '2.1.0', true],
    ['2.0.1', '2.0.1', false],
    ['2.0.1', '2.0.1-rc.1', false],
    ['2.0.1-rc.1', '2.0.1', true],
    ['2.0.9', '2.0.10', true],
    ['10.0.0', '9.9.9', false],
    ['1.0.0-alpha', '1.0.0-alpha.1', true],
    ['1.0.0-alpha.1', '1.0.0-alpha.beta', true],
    ['1.0.0-alpha.beta', '1.0.0-beta', true],
    ['1.0.0-beta.2', '1.0.0-beta.11', true],
    ['1.0.0-beta.11', '1.0.0-rc.1', true],
    ['1.0.0-Z', '1.0.0-a', true],
    ['1.0.0+build.1', '1.0.0+build.2', false],
    [' 2.0.1 ', '2.0.2', true],
    ['2.0.1', 'v3.0.0', false],
    ['2.0.1', '3.0', false],
    ['2.0.1', '03.0.0', false],
    ['2.0.1', null, false],
    ['nonsense', '3.0.0', false],
  ])('%j < %j → %s', (a, b, expected) => {
    expect(isLowerVersion(a, b)).toBe(expected)
  })

  it('drops build metadata and splits pre-release identifiers', () => {
    expect(parseVersion('1.2.3-rc.1+sha.5')).toEqual({ major: 1, minor: 2, patch: 3, prerelease: ['rc', '1'] })
  })
})
