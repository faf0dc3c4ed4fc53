// A local release host for the updater's end-to-end test: throw-away keys and certificates, a
// shell built to trust them, signed packages, and an HTTPS server on 127.0.0.1 that serves the
// feed and the packages and records what it was asked for.
import { execFileSync } from 'node:child_process'
import { chmodSync, copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs'
import { createServer, type Server } from 'node:https'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { repositoryRoot } from './paths'

export interface FeedRequest {
  path: string
  accept: string | undefined
}

export interface ReleaseHost {
  folder: string
  /// The test shell, copied into a folder of its own: an install replaces the files there.
  installedShell: string
  /// Written by the package's "new version" when the shell restarted into it.
  restartMarker: string
  newVersionScript: string
  feedUrl: string
  packageUrl: (name: string) => string
  /// Signs `name` (a package) with the trusted key, or with a key nobody trusts, vouching in the
  /// trusted comment that it is release `version`.
  signature: (name: string, signer: 'release' | 'stranger', version?: string) => string
  /// How many times the feed has been asked for so far.
  feedRequests: () => number
  setFeed: (feed: unknown) => void
  requests: FeedRequest[]
  close: () => Promise<void>
}

function run(command: string, args: string[], cwd?: string): string {
  return execFileSync(command, args, { cwd, encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit'] })
}

async function listenOnFreePort(server: Server): Promise<number> {
  return new Promise((resolve, reject) => {
    server.once('error', reject)
    server.listen(0, '127.0.0.1', () => {
      const address = server.address()
      if (typeof address === 'object' && address) resolve(address.port)
      else reject(new Error('no port'))
    })
  })
}

export async function startReleaseHost(): Promise<ReleaseHost> {
  const folder = mkdtempSync(join(tmpdir(), 'coffermaster-updates-'))
  run(`${repositoryRoot}tools/updater-test/make-fixtures.sh`, [folder])

  const requests: FeedRequest[] = []
  let feed: unknown = {}
  const packages = join(folder, 'packages')
  mkdirSync(packages)
  const server = createServer(
    { key: readFileSync(join(folder, 'server.key')), cert: readFileSync(join(folder, 'server.pem')) },
    (request, response) => {
      const path = request.url ?? ''
      requests.push({ path, accept: request.headers.accept })
      if (path === '/updates/latest.json') {
        response.writeHead(200, { 'content-type': 'application/json' }).end(JSON.stringify(feed))
      } else if (/^\/packages\/[\w.-]+$/.test(path)) {
        try {
          response.writeHead(200, { 'content-type': 'application/gzip' }).end(readFileSync(join(folder, path)))
        } catch {
          response.writeHead(404).end()
        }
      } else {
        response.writeHead(404).end()
      }
    },
  )
  // The port is part of the feed address the shell is built with, so the server comes first.
  const port = await listenOnFreePort(server)
  const origin = `https://127.0.0.1:${port}`
  const publicKey = Buffer.from(readFileSync(join(folder, 'release.pub'))).toString('base64')
  const built = run(`${repositoryRoot}tools/updater-test/build-shell.sh`, [
    `${origin}/updates/latest.json`,
    publicKey,
    join(folder, 'ca.pem'),
  ])
    .trim()
    .split('\n')
    .pop()!
  mkdirSync(join(folder, 'installed'))
  const installedShell = join(folder, 'installed', 'coffermaster')
  copyFileSync(built, installedShell)
  chmodSync(installedShell, 0o755)

  // The "new version" only tells that it was started, and with which arguments.
  const restartMarker = join(folder, 'restarted.txt')
  const newVersionScript = `#!/bin/sh\necho "new version started: $*" > '${restartMarker}'\n`
  const stage = join(folder, 'stage')
  mkdirSync(stage)
  writeFileSync(join(stage, 'coffermaster'), newVersionScript, { mode: 0o755 })
  run('tar', ['-czf', join(packages, 'coffermaster-2.1.0.tar.gz'), 'coffermaster'], stage)

  return {
    folder,
    installedShell,
    restartMarker,
    newVersionScript,
    feedUrl: `${origin}/updates/latest.json`,
    packageUrl: (name) => `${origin}/packages/${name}`,
    signature: (name, signer, version = '2.1.0') => {
      const file = join(folder, `${name}.${signer}.${version}.minisig`)
      run('minisign', ['-S', '-s', join(folder, `${signer}.key`), '-m', join(packages, name), '-x', file,
        '-t', `version:${version} file:${name}`])
      return readFileSync(file, 'utf8')
    },
    feedRequests: () => requests.filter((request) => request.path === '/updates/latest.json').length,
    setFeed: (next) => {
      feed = next
    },
    requests,
    close: async () => {
      await new Promise<void>((resolve) => server.close(() => resolve()))
      rmSync(folder, { recursive: true, force: true })
    },
  }
}
