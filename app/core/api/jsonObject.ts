/** A JSON object: not null, not a list. Answers and error details are only read through this test. */
export function isJsonObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value)
}
