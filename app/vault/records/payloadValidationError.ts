export type FieldMessages = Record<string, string>

/** All field errors of one build at once; the message is the first field's, for logs and fallbacks. */
export class PayloadValidationError extends Error {
  override readonly name = 'PayloadValidationError'
  readonly fields: FieldMessages

  constructor(fields: FieldMessages) {
    super(Object.values(fields)[0] ?? 'Die Eingaben sind ungültig.')
    this.fields = { ...fields }
  }
}
