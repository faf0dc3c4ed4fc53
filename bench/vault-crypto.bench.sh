#!/usr/bin/env bash
# Vault cryptography benchmark: key derivation in the real worker against native libsodium, opening
# entry envelopes against the raw cipher, and the health report with a cold and a warm score cache.
# Prints figures and ratios against their targets; always exits 0, whatever the times.
set -u

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Scratch space inside the tree (git-ignored) so that Node finds the project's packages from there.
mkdir -p "$ROOT/build-bench"
WORK="$(mktemp -d "$ROOT/build-bench/vault-crypto.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
cd "$ROOT" || exit 0

OPS=3
MEM=$((64 * 1024 * 1024))
KDF_RUNS=${VAULT_BENCH_KDF_RUNS:-3}
ENTRIES=${VAULT_BENCH_ENTRIES:-10000}

say() { printf '%s\n' "$*"; }
section() { printf '\n== %s ==\n' "$*"; }

section "vault-crypto: Argon2id (opslimit $OPS, memlimit $((MEM / 1024 / 1024)) MiB, 64-byte output)"

# --- native reference --------------------------------------------------------------------------
NATIVE="$ROOT/build/bench/native/argon2id_native"
if [[ ! -x "$NATIVE" ]]; then
  NATIVE="$ROOT/build-bench/bench/native/argon2id_native"
  if [[ ! -x "$NATIVE" ]]; then
    say "building the native reference (build-bench/) ..."
    cmake -S "$ROOT" -B "$ROOT/build-bench" -G Ninja -DCOFFERMASTER_BUILD_SHELL=OFF -DCOFFERMASTER_BUILD_TESTS=OFF \
      >"$WORK/cmake.log" 2>&1 && ninja -C "$ROOT/build-bench" -j2 argon2id_native >>"$WORK/cmake.log" 2>&1 \
      || { say "native build failed:"; tail -n 20 "$WORK/cmake.log"; }
  fi
fi
NATIVE_MS=""
if [[ -x "$NATIVE" ]]; then
  NATIVE_OUT="$("$NATIVE" --ops "$OPS" --mem "$MEM" --runs "$KDF_RUNS" 2>&1)"
  NATIVE_MS="$(sed -n 's/^median_ms=//p' <<<"$NATIVE_OUT")"
  say "native libsodium:        median ${NATIVE_MS:-?} ms over $KDF_RUNS runs"
else
  say "native libsodium:        not available"
fi

# --- the page's pieces, bundled from the sources ---------------------------------------------------
mkdir -p "$WORK/page"
cat >"$WORK/page/index.html" <<'HTML'
<!doctype html>
<html><head><meta charset="utf-8"><title>kdf bench</title></head>
<body><script type="module" src="./kdfPage.ts"></script></body></html>
HTML
cat >"$WORK/page/kdfPage.ts" <<TS
import { createKdfRunner } from '@/core/kdf/kdfRunner'

// The production path: the page's runner starts the bundled kdf.worker and gets the output back.
async function measure() {
  const runner = createKdfRunner()
  const salt = crypto.getRandomValues(new Uint8Array(16))
  const times: number[] = []
  for (let run = 0; run <= $KDF_RUNS; run++) {
    const password = new TextEncoder().encode('correct horse battery staple')
    const start = performance.now()
    const output = await runner.derive({ password, salt, opslimit: $OPS, memlimit: $MEM })
    times.push(performance.now() - start)
    output.fill(0)
  }
  return { times, workersOff: runner.workersOff }
}
const target = window as unknown as { benchResult?: unknown }
measure().then(
  (result) => (target.benchResult = result),
  (error) => (target.benchResult = { error: String(error) }),
)
TS

cat >"$WORK/records.ts" <<TS
import { newUuid } from '@/vault/crypto/ids'
import { fromBase64Url, utf8Encode } from '@/vault/crypto/encoding'
import { generateSymmetricKey } from '@/vault/crypto/envelope'
import { envelopeLabels } from '@/vault/crypto/labels'
import { initSodium } from '@/vault/crypto/sodium'
import { buildEntryRecord } from '@/vault/records/buildEntryRecord'
import { serializeEntryRecord } from '@/vault/records/parseEntryRecord'
import { openEntry, sealEntry } from '@/vault/records/sealEntry'

const count = $ENTRIES
const sodium = await initSodium()
const key = generateSymmetricKey()
const collectionId = newUuid()
const sealed = []
let plaintextBytes = 0
for (let i = 0; i < count; i++) {
  const base = buildEntryRecord({
    type: 'password', title: 'Eintrag ' + i, username: 'person' + i + '@example.org',
    password: sodium.to_base64(sodium.randombytes_buf(15)), urls: ['https://login.example.org/' + i],
    tags: ['arbeit', 'bank'], totp: 'JBSWY3DPEHPK3PXP', notes: '',
  })
  const record = { ...base, notes: 'n'.repeat(Math.max(0, 1024 - serializeEntryRecord(base).length)) }
  const id = newUuid()
  plaintextBytes += utf8Encode(serializeEntryRecord(record)).length
  sealed.push({ id, envelope: sealEntry(key, record, id, collectionId) })
}
const raw = sealed.map(({ id, envelope }) => ({
  nonce: fromBase64Url(envelope.n), ciphertext: fromBase64Url(envelope.c),
  label: utf8Encode(envelopeLabels.item(id, collectionId)),
}))

// Best of several alternating rounds: the machine is shared, and the best round shows what the code
// costs rather than what the neighbours cost.
const best = { open: Infinity, raw: Infinity }
for (let round = 0; round < 7; round++) {
  let start = performance.now()
  for (const { id, envelope } of sealed) openEntry(key, envelope, id, collectionId)
  best.open = Math.min(best.open, performance.now() - start)
  start = performance.now()
  for (const { nonce, ciphertext, label } of raw) sodium.crypto_aead_xchacha20poly1305_ietf_decrypt(null, ciphertext, label, nonce, key)
  best.raw = Math.min(best.raw, performance.now() - start)
}
const openMs = best.open
const rawMs = best.raw
const mb = plaintextBytes / 1e6
console.log(JSON.stringify({ count, avgBytes: Math.round(plaintextBytes / count), openMs, rawMs, openMBs: mb / (openMs / 1000), rawMBs: mb / (rawMs / 1000) }))
TS

cat >"$WORK/health.ts" <<TS
import { initSodium } from '@/vault/crypto/sodium'
import { buildHealthReport } from '@/vault/health/healthReport'
import { passwordStrength } from '@/vault/health/passwordStrength'
import { buildEntryRecord } from '@/vault/records/buildEntryRecord'

const count = $ENTRIES
const sodium = await initSodium()
const words = ['sommer', 'winter', 'hafen', 'garten', 'kaffee', 'dragon', 'monkey', 'sunshine', 'berlin', 'lotus']
const entries = []
for (let i = 0; i < count; i++) {
  // A realistic mix: generated passwords, memorable ones with digits, and a few reused everywhere.
  const kind = i % 10
  const password = kind < 6 ? sodium.to_base64(sodium.randombytes_buf(12))
    : kind < 9 ? words[i % words.length] + (i % 1000) + (kind === 8 ? '!' : '')
    : 'Passwort' + (i % 7)
  const payload = buildEntryRecord({ type: 'password', title: 'Eintrag ' + i, username: 'u' + i, password })
  entries.push({ id: 'id-' + i, collectionId: 'c', payload })
}
await passwordStrength('warm-up loads the dictionaries')
const cache = new Map<string, number>()
let start = performance.now()
const cold = await buildHealthReport(entries, { cache })
const coldMs = performance.now() - start
start = performance.now()
const warm = await buildHealthReport(entries, { cache })
const warmMs = performance.now() - start
console.log(JSON.stringify({ count, distinct: cache.size, coldMs, warmMs, weak: cold?.weak.length, reused: warm?.reusedCount }))
TS

cat >"$WORK/build.mjs" <<JS
import { join } from 'node:path'
import { build as esbuild } from 'esbuild'
import { build as viteBuild } from 'vite'
// Packages stay outside the bundle and load as Node loads them (libsodium finds its WebAssembly).
const packagesOutside = {
  name: 'packages-outside',
  setup(build) {
    // As in the page's build: libsodium's complete CommonJS build, not its broken ES module one.
    build.onResolve({ filter: /^libsodium-wrappers-sumo\$/ }, () => ({
      path: '$ROOT/node_modules/libsodium-wrappers-sumo/dist/modules-sumo/libsodium-wrappers.js', external: true,
    }))
    build.onResolve({ filter: /node_modules/ }, (args) => ({ path: join(args.resolveDir, args.path), external: true }))
  },
}
for (const name of ['records', 'health']) {
  await esbuild({
    entryPoints: ['$WORK/' + name + '.ts'], outfile: '$WORK/' + name + '.mjs', bundle: true, packages: 'external',
    platform: 'node', format: 'esm', target: 'node20', alias: { '@': '$ROOT/app' }, logLevel: 'error',
    plugins: [packagesOutside],
  })
}
await viteBuild({
  configFile: '$ROOT/vite.config.ts', root: '$WORK/page', logLevel: 'error',
  build: { outDir: '$WORK/page-dist', emptyOutDir: true },
})
JS

cat >"$WORK/browser.mjs" <<JS
import { readFile } from 'node:fs/promises'
import { createServer } from 'node:http'
import { extname, join, normalize } from 'node:path'
import { chromium } from 'playwright-core'

const root = '$WORK/page-dist'
const policy = (await readFile('$ROOT/app/content-security-policy.txt', 'utf8')).trim()
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' }
const server = createServer(async (request, response) => {
  const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)).replace(/^\/+/, '') || 'index.html'
  try {
    const body = await readFile(join(root, path))
    response.writeHead(200, { 'content-type': types[extname(path)] ?? 'application/octet-stream', 'content-security-policy': policy })
    response.end(body)
  } catch {
    response.writeHead(404).end()
  }
})
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve))
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'],
})
try {
  const page = await browser.newPage()
  await page.goto('http://127.0.0.1:' + server.address().port + '/index.html')
  await page.waitForFunction(() => window.benchResult !== undefined, null, { timeout: 300000 })
  console.log(JSON.stringify(await page.evaluate(() => window.benchResult)))
} finally {
  await browser.close()
  server.close()
}
JS

if ! node "$WORK/build.mjs" >"$WORK/build.log" 2>&1; then
  say "bundling the page's modules failed:"; tail -n 20 "$WORK/build.log"; exit 0
fi

median_of() { tr ' ' '\n' | sort -g | awk '{ a[NR] = $1 } END { if (NR) print a[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a > 0 && b > 0) printf "%.2f", a / b; else print "?" }'; }

# --- Argon2id in the worker ------------------------------------------------------------------------
KDF_JSON="$(timeout 600 node "$WORK/browser.mjs" 2>"$WORK/browser.log")"
if [[ -n "$KDF_JSON" && "$KDF_JSON" != *'"error"'* ]]; then
  KDF_TIMES="$(node -e 'const r = JSON.parse(process.argv[1]); console.log(r.times.slice(1).map((t) => t.toFixed(1)).join(" "))' "$KDF_JSON")"
  KDF_FIRST="$(node -e 'console.log(JSON.parse(process.argv[1]).times[0].toFixed(1))' "$KDF_JSON")"
  KDF_OFF="$(node -e 'console.log(JSON.parse(process.argv[1]).workersOff)' "$KDF_JSON")"
  KDF_MS="$(median_of <<<"$KDF_TIMES")"
  WHERE="kdf.worker in headless Chromium"
  [[ "$KDF_OFF" == "true" ]] && WHERE="headless Chromium, page fallback (the worker failed!)"
  say "page ($WHERE): median $KDF_MS ms over $KDF_RUNS runs (runs: $KDF_TIMES; first call with worker start: $KDF_FIRST ms)"
else
  say "headless Chromium could not run the worker; measuring in Node instead (no worker there):"
  tail -n 5 "$WORK/browser.log"
  KDF_MS="$(node --input-type=module -e "
    const sodium = (await import('$ROOT/node_modules/libsodium-wrappers-sumo/dist/modules-sumo/libsodium-wrappers.js')).default
    await sodium.ready
    const times = []
    for (let i = 0; i <= $KDF_RUNS; i++) {
      const start = performance.now()
      sodium.crypto_pwhash(64, 'correct horse battery staple', sodium.randombytes_buf(16), $OPS, $MEM, sodium.crypto_pwhash_ALG_ARGON2ID13)
      times.push(performance.now() - start)
    }
    console.log(times.slice(1).sort((a, b) => a - b)[Math.floor($KDF_RUNS / 2)].toFixed(1))")"
  say "page code in Node:       median $KDF_MS ms"
fi
say "ratio page / native:     $(ratio "${KDF_MS:-0}" "${NATIVE_MS:-0}")x   (target: at most 2.5x)"

# --- opening entries ---------------------------------------------------------------------------------
section "vault-crypto: opening $ENTRIES entry envelopes of about 1 KiB (Node)"
REC_JSON="$(node "$WORK/records.mjs" 2>"$WORK/records.log")"
if [[ -n "$REC_JSON" ]]; then
  node -e '
    const r = JSON.parse(process.argv[1])
    const overhead = (r.openMs / r.rawMs - 1) * 100
    console.log(`records: ${r.count} of ${r.avgBytes} bytes on average (best of 7 rounds each)`)
    console.log(`openEntry (decode, decrypt, UTF-8, JSON, checks): ${r.openMs.toFixed(1)} ms, ${r.openMBs.toFixed(1)} MB/s   (target: under 300 ms)`)
    console.log(`raw crypto_aead_xchacha20poly1305_ietf_decrypt:    ${r.rawMs.toFixed(1)} ms, ${r.rawMBs.toFixed(1)} MB/s`)
    console.log(`record handling adds ${overhead.toFixed(0)} % over the raw cipher   (target: at most 50 %)`)
  ' "$REC_JSON"
else
  say "records benchmark failed:"; tail -n 10 "$WORK/records.log"
fi

# --- health report ----------------------------------------------------------------------------------
section "vault-crypto: health report over $ENTRIES password entries (Node)"
HEALTH_JSON="$(node "$WORK/health.mjs" 2>"$WORK/health.log")"
if [[ -n "$HEALTH_JSON" ]]; then
  node -e '
    const r = JSON.parse(process.argv[1])
    console.log(`${r.count} entries, ${r.distinct} distinct passwords, ${r.weak} weak, ${r.reused} in reuse groups`)
    console.log(`cold score cache: ${(r.coldMs / 1000).toFixed(2)} s (${(r.coldMs / r.distinct).toFixed(2)} ms per estimate)`)
    console.log(`warm score cache: ${r.warmMs.toFixed(1)} ms   (${(r.coldMs / r.warmMs).toFixed(0)}x faster)`)
  ' "$HEALTH_JSON"
else
  say "health benchmark failed:"; tail -n 10 "$WORK/health.log"
fi
exit 0
