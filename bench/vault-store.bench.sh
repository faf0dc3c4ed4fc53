#!/usr/bin/env bash
# Vault store benchmark (Node, fake-indexeddb as the local database): hydrating 10,000 stored
# entries, a first sync of 10,000 items (answer served from memory, so the figure is the client's
# share: database writes, key unwrapping, decryption, index), and the search latency over them
# (median and p95 of 300 queries). Prints figures; always exits 0, whatever the times.
set -u

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mkdir -p "$ROOT/build-bench"
WORK="$(mktemp -d "$ROOT/build-bench/vault-store.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
cd "$ROOT" || exit 0
ENTRIES=${VAULT_BENCH_ENTRIES:-10000}

cat >"$WORK/store.ts" <<TS
import 'fake-indexeddb/auto'
import { createDevice } from '@/vault/store/testing/vaultTestBed'
import { collectionFor, openRing, syncAnswer } from '@/vault/store/testing/vaultFixtures'
import { routedFetch } from '@/vault/store/testing/routedFetch'
import { buildEntryRecord } from '@/vault/records/buildEntryRecord'
import { sealEntry } from '@/vault/records/sealEntry'
import { newUuid } from '@/vault/crypto/ids'

const count = $ENTRIES
let answer = syncAnswer()
const device = await createDevice(routedFetch({ 'GET /sync': () => ({ body: answer }) }).fetch)
const publicKey = openRing(device.services.keyRing)
const collection = collectionFor(publicKey, 'Privat', { personal: true })
const words = ['bank', 'mail', 'shop', 'reise', 'arbeit', 'cloud', 'forum', 'spiel', 'strom', 'handy']
const items = []
for (let i = 0; i < count; i++) {
  const id = newUuid()
  const record = buildEntryRecord({
    type: i % 5 === 0 ? 'note' : 'password', title: words[i % 10] + ' Konto ' + i, username: 'person' + i + '@example.org',
    password: 'pw-' + i, urls: ['https://' + words[(i * 7) % 10] + '.example.org/login'], tags: [words[(i * 3) % 10]],
    notes: i % 5 === 0 ? '# Notiz ' + i + '\n- Zugang für **' + words[(i * 9) % 10] + '**' : '',
  })
  items.push({ ...collection.item('x', { id }), encrypted_payload: sealEntry(collection.key, record, id, collection.id) })
}
answer = syncAnswer({ revision: 1, collections: [collection.resource()], items })
const vault = device.vault()

let start = performance.now()
await vault.syncNow()
const syncMs = performance.now() - start

const hydrateTimes = []
for (let round = 0; round < 3; round++) {
  vault.reset()
  start = performance.now()
  await vault.hydrate()
  hydrateTimes.push(performance.now() - start)
}

const queries = ['bank', 'konto 12', '#reise', 'example', 'zugang strom', 'person99', 'gibtsnicht', 'sho', '#bank mail', 'ü']
const searchTimes = []
for (let i = 0; i < 300; i++) {
  start = performance.now()
  const result = vault.search(queries[i % queries.length])
  for (const hit of result.hits.slice(0, 20)) void hit.snippet
  searchTimes.push(performance.now() - start)
}
searchTimes.sort((a, b) => a - b)
console.log(JSON.stringify({
  count: vault.entries.length, syncMs, hydrateMs: Math.min(...hydrateTimes),
  searchMedian: searchTimes[150], searchP95: searchTimes[284],
}))
TS

cat >"$WORK/build.mjs" <<JS
import { join } from 'node:path'
import { build } from 'esbuild'
const packagesOutside = {
  name: 'packages-outside',
  setup(b) {
    // The package's ES module build imports a file it does not ship; the page uses its CommonJS build.
    b.onResolve({ filter: /^libsodium-wrappers-sumo\$/ }, () => ({
      path: '$ROOT/node_modules/libsodium-wrappers-sumo/dist/modules-sumo/libsodium-wrappers.js', external: true,
    }))
    b.onResolve({ filter: /node_modules/ }, (args) => ({ path: join(args.resolveDir, args.path), external: true }))
  },
}
await build({
  entryPoints: ['$WORK/store.ts'], outfile: '$WORK/store.mjs', bundle: true, packages: 'external',
  platform: 'node', format: 'esm', target: 'node20', alias: { '@': '$ROOT/app' }, logLevel: 'error',
  plugins: [packagesOutside],
})
JS

printf '\n== vault-store: %s entries ==\n' "$ENTRIES"
if ! node "$WORK/build.mjs" >"$WORK/build.log" 2>&1; then
  echo "bundling the store failed:"; tail -n 20 "$WORK/build.log"; exit 0
fi
JSON="$(NODE_ENV=production node "$WORK/store.mjs" 2>"$WORK/run.log")"
if [[ -z "$JSON" ]]; then
  echo "the store benchmark failed:"; tail -n 20 "$WORK/run.log"; exit 0
fi
node -e '
  const r = JSON.parse(process.argv[1])
  console.log(`entries in the store after the sync: ${r.count}`)
  console.log(`first sync (since 0, answer from memory): ${r.syncMs.toFixed(0)} ms`)
  console.log(`hydrate from the local database:          ${r.hydrateMs.toFixed(0)} ms (best of 3)`)
  console.log(`search over the index, incl. 20 snippets:  median ${r.searchMedian.toFixed(2)} ms, p95 ${r.searchP95.toFixed(2)} ms (300 queries)`)
' "$JSON"
exit 0
