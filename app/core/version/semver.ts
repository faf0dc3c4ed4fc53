/** A version by Semantic Versioning 2.0.0; build metadata is dropped since it never orders versions. */
export interface SemanticVersion {
  major: number
  minor: number
  patch: number
  prerelease: string[]
}

// The grammar's own expression: no leading zeros in numbers, dot-separated identifiers.
const SEMVER =
  /^(0|[1-9]\d*)\.(0|[1-9]\d*)\.(0|[1-9]\d*)(?:-((?:0|[1-9]\d*|\d*[a-zA-Z-][0-9a-zA-Z-]*)(?:\.(?:0|[1-9]\d*|\d*[a-zA-Z-][0-9a-zA-Z-]*))*))?(?:\+([0-9a-zA-Z-]+(?:\.[0-9a-zA-Z-]+)*))?$/

export function parseVersion(text: unknown): SemanticVersion | null {
  if (typeof text !== 'string') return null
  const match = SEMVER.exec(text.trim())
  if (!match) return null
  const [, major, minor, patch, prerelease] = match
  return { major: Number(major), minor: Number(minor), patch: Number(patch), prerelease: prerelease ? prerelease.split('.') : [] }
}

const NUMERIC = /^\d+$/

function compareIdentifiers(a: string, b: string): number {
  const aNumeric = NUMERIC.test(a)
  const bNumeric = NUMERIC.test(b)
  if (aNumeric && bNumeric) return Math.sign(Number(a) - Number(b))
  if (aNumeric !== bNumeric) return aNumeric ? -1 : 1
  return a < b ? -1 : a > b ? 1 : 0
}

/** Precedence: negative when `a` is lower, positive when higher, 0 when equal. */
export function compareVersions(a: SemanticVersion, b: SemanticVersion): number {
  const core = Math.sign(a.major - b.major) || Math.sign(a.minor - b.minor) || Math.sign(a.patch - b.patch)
  if (core !== 0) return core
  // A pre-release comes before its release.
  if (a.prerelease.length === 0 || b.prerelease.length === 0) return Math.sign(b.prerelease.length - a.prerelease.length)
  for (let i = 0; i < Math.min(a.prerelease.length, b.prerelease.length); i++) {
    const order = compareIdentifiers(a.prerelease[i]!, b.prerelease[i]!)
    if (order !== 0) return order
  }
  return Math.sign(a.prerelease.length - b.prerelease.length)
}

/** Whether `version` is lower than `other`; false when either is not a valid version. */
export function isLowerVersion(version: unknown, other: unknown): boolean {
  const a = parseVersion(version)
  const b = parseVersion(other)
  return a !== null && b !== null && compareVersions(a, b) < 0
}
