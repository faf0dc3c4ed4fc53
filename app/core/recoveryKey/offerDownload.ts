export const DOWNLOAD_ADDRESS_LIFETIME_MS = 10_000

/** Hands bytes to the browser as a file download; the temporary address is released afterwards. */
export function offerDownload(bytes: Uint8Array, fileName: string, type: string, doc: Document = document): void {
  const address = URL.createObjectURL(new Blob([bytes as Uint8Array<ArrayBuffer>], { type }))
  const link = doc.createElement('a')
  link.href = address
  link.download = fileName
  link.hidden = true
  doc.body.append(link)
  link.click()
  link.remove()
  // Released only later: some engines read the address after the click has returned.
  setTimeout(() => URL.revokeObjectURL(address), DOWNLOAD_ADDRESS_LIFETIME_MS)
}
