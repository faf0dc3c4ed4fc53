/**
 * Builds an endpoint path whose interpolated values are percent-encoded as single path segments,
 * so an id or token can never add segments, queries or fragments: path`/items/${id}`.
 * A value of "." or ".." would still be resolved as a dot segment by the URL parser and so reach
 * another endpoint; such values are refused (invitation tokens arrive from outside the page).
 */
export function path(strings: TemplateStringsArray, ...segments: (string | number)[]): string {
  return strings.reduce((built, literal, index) => {
    if (index >= segments.length) return built + literal
    const value = String(segments[index])
    if (value === '' || value === '.' || value === '..') throw new RangeError('Not a valid path segment')
    return built + literal + encodeURIComponent(value)
  }, '')
}

/** E-mail addresses go out trimmed and in lower case so sign-in never depends on how they were typed. */
export function normaliseEmail(email: string): string {
  return email.trim().toLowerCase()
}
