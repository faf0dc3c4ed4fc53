/** The `code` of whatever the action throws, or undefined when it succeeds; for table tests. */
export function errorCodeOf(action: () => unknown): string | undefined {
  try {
    action()
  } catch (error) {
    return (error as { code?: string }).code ?? `uncoded: ${(error as Error).message}`
  }
  return undefined
}

export async function asyncErrorCodeOf(action: () => Promise<unknown>): Promise<string | undefined> {
  try {
    await action()
  } catch (error) {
    return (error as { code?: string }).code ?? `uncoded: ${(error as Error).message}`
  }
  return undefined
}
