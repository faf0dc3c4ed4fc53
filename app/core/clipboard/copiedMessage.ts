type Translate = (key: string, values: Record<string, unknown>) => string

/** The toast after a successful copy: when it will be cleared, or just that it was copied. */
export function copiedMessage(t: Translate, what: string, clearAfterSeconds: number | null): string {
  return clearAfterSeconds === null ? t('toast.copiedNever', { what }) : t('toast.copied', { what, n: clearAfterSeconds })
}
