const linkable = /^https?:\/\//i

export interface WebsiteLink {
  href: string
  /** The address without its scheme, as shown. */
  text: string
}

/**
 * Only web addresses become links; anything else (no scheme, another scheme such as `javascript:`
 * or `ftp:`) is shown as plain text, so a stored address can never run script or open a handler.
 */
export function websiteLink(address: string): WebsiteLink | null {
  const prefix = linkable.exec(address)
  return prefix ? { href: address, text: address.slice(prefix[0].length) } : null
}

/** "Website", or "Website 1", "Website 2", … when an entry has several. */
export function websiteLabel(base: string, index: number, count: number): string {
  return count > 1 ? `${base} ${index + 1}` : base
}
