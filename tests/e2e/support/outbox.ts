// Mail the server wrote into its outbox folder (no SMTP relay configured): one .eml file per message.
import { existsSync, readdirSync, readFileSync } from 'node:fs'
import { join } from 'node:path'

export interface OutboxMail {
  to: string
  subject: string
  text: string
}

/** The server writes `<data>/outbox`; the suites start it with `--data <dataDir>/var`. */
export function outboxFolder(dataDir: string): string {
  return join(dataDir, 'var', 'outbox')
}

function decodeQuotedPrintable(body: string): string {
  const bytes: number[] = []
  const soft = body.replace(/=\r?\n/g, '')
  for (let i = 0; i < soft.length; i++) {
    const hex = soft[i] === '=' ? /^[0-9A-Fa-f]{2}$/.exec(soft.slice(i + 1, i + 3)) : null
    if (hex) {
      bytes.push(parseInt(hex[0], 16))
      i += 2
    } else {
      bytes.push(...Buffer.from(soft[i]!, 'utf8'))
    }
  }
  return Buffer.from(bytes).toString('utf8')
}

function decodeSubject(value: string): string {
  return value.replace(/=\?UTF-8\?B\?([^?]*)\?=/gi, (_, encoded: string) => Buffer.from(encoded, 'base64').toString('utf8'))
}

export function parseMail(raw: string): OutboxMail {
  const split = raw.indexOf('\r\n\r\n') >= 0 ? raw.indexOf('\r\n\r\n') : raw.indexOf('\n\n')
  const head = raw.slice(0, split).replace(/\r?\n[ \t]+/g, ' ')
  const body = raw.slice(split).replace(/^\r?\n\r?\n/, '')
  const header = (name: string) => new RegExp(`^${name}:[ \\t]*(.*)$`, 'im').exec(head)?.[1]?.trim() ?? ''
  const quoted = /quoted-printable/i.test(header('Content-Transfer-Encoding'))
  return { to: header('To'), subject: decodeSubject(header('Subject')), text: (quoted ? decodeQuotedPrintable(body) : body).replace(/\r\n/g, '\n') }
}

/** Finished mails, oldest first (the file names sort in the order of sending). */
export function readOutbox(dataDir: string): OutboxMail[] {
  const folder = outboxFolder(dataDir)
  if (!existsSync(folder)) return []
  return readdirSync(folder)
    .filter((name) => name.endsWith('.eml'))
    .sort()
    .map((name) => parseMail(readFileSync(join(folder, name), 'utf8')))
}

/** Waits for the newest mail to an address whose text matches; codes are mailed from a background queue. */
export async function waitForMail(dataDir: string, to: string, pattern: RegExp, timeoutMs = 15_000): Promise<{ mail: OutboxMail; match: RegExpExecArray }> {
  const deadline = Date.now() + timeoutMs
  for (;;) {
    const mails = readOutbox(dataDir).filter((mail) => mail.to === to).reverse()
    for (const mail of mails) {
      const match = pattern.exec(mail.text)
      if (match) return { mail, match }
    }
    if (Date.now() > deadline) throw new Error(`no mail to ${to} matching ${pattern} in ${outboxFolder(dataDir)}`)
    await new Promise((resolve) => setTimeout(resolve, 100))
  }
}

/** The browser link of an invitation mail and its token. */
export const INVITATION_LINK = /(https?:\/\/\S+\/einladung\/([A-Za-z0-9_-]+))/
/** The 6-digit code of an invitation code mail. */
export const INVITATION_CODE = /^\s+(\d{6})\s*$/m
