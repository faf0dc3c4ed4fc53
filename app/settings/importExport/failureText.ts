import { messageFor } from '@/core/api/messages'
import { isImportFileError } from './importTypes'

const MEGABYTE = 1024 * 1024

/** The catalogue message for a refused file (sizes in MB with one decimal), else the general one. */
export function importFailureText(error: unknown, t: (key: string, params?: Record<string, unknown>) => string, locale: string): string {
  if (!isImportFileError(error)) return messageFor(error)
  const megabytes = (bytes: number) => new Intl.NumberFormat(locale, { maximumFractionDigits: 1, minimumFractionDigits: 1 }).format(bytes / MEGABYTE)
  if (error.code === 'tooLarge') {
    return t('importExport.failure.tooLarge', { size: megabytes(Number(error.params.size)), limit: Math.round(Number(error.params.limit) / MEGABYTE) })
  }
  return t(`importExport.failure.${error.code}`)
}
