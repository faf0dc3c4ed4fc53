// The notes editor in Debian's Chromium: a page holding only the editor (built here with the page's
// own Vite set-up), opened with 100 KB of mixed Markdown; the time from mounting to the first
// painted frame, and keystroke to painted frame while typing into that note. Prints figures and
// the ratio to each target; slow figures are never a failure, anything that breaks exits non-zero.
import { createServer } from 'node:http'
import { readFile } from 'node:fs/promises'
import { extname, join } from 'node:path'
import { build } from 'vite'
import { launchBenchChromium } from '../support/benchChromium'
import { profiled } from '../support/cpuProfile'
import { ms, ratio, timings } from '../support/timings'
import { mixedNote } from './mixedNote'

const root = process.env.BENCH_ROOT!
const work = process.env.BENCH_WORK!
const opens = Number(process.env.NOTES_BENCH_OPENS ?? 5)
const keys = Number(process.env.NOTES_BENCH_KEYS ?? 120)
// With a folder here, CPU profiles of the last open and of the typing are written into it (the
// sampler slows the page, so profiled figures are not comparable), from a page built unminified.
const profileDir = process.env.NOTES_BENCH_PROFILE_DIR
const OPEN_TARGET_MS = 150
const KEY_TARGET_MS = 16

const types: Record<string, string> = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.woff2': 'font/woff2' }

async function main(): Promise<void> {
  const outDir = join(work, 'page')
  await build({
    configFile: join(root, 'vite.config.ts'),
    root: join(root, 'bench/notes/page'),
    logLevel: 'error',
    build: { outDir, emptyOutDir: true, ...(profileDir ? { minify: false } : {}) },
  })
  const server = createServer((request, response) => {
    const path = join(outDir, (request.url ?? '/').split('?')[0] === '/' ? 'index.html' : request.url!.split('?')[0]!)
    readFile(path)
      .then((body) => response.writeHead(200, { 'content-type': types[extname(path)] ?? 'application/octet-stream' }).end(body))
      .catch(() => response.writeHead(404).end())
  })
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve))
  const address = server.address()
  const base = `http://127.0.0.1:${typeof address === 'object' && address ? address.port : 0}/`
  const browser = await launchBenchChromium(work, { viewport: { width: 1280, height: 820 }, locale: 'de-DE' })
  try {
    const note = mixedNote(100_000)
    const openTimes: number[] = []
    const wholeTimes: number[] = []
    const keyTimes: number[] = []
    const openCpu: number[] = []
    for (let round = 0; round < opens; round++) {
      await browser.page.goto(base)
      await browser.page.waitForFunction(() => 'noteBench' in window)
      const cpuBefore = await browser.mainThreadCpuMs()
      const open = () =>
        browser.page.evaluate(
          (text) => (window as unknown as { noteBench: { open(t: string): Promise<{ firstPaint: number; whole: number }> } }).noteBench.open(text),
          note,
        )
      const opened = await (round === opens - 1 ? profiled(browser.devtools, profileDir, 'open', open) : open())
      openTimes.push(opened.firstPaint)
      wholeTimes.push(opened.whole)
      openCpu.push((await browser.mainThreadCpuMs()) - cpuBefore)
    }
    // Type into the middle of the note, one key at a time, each after the previous one was painted.
    await browser.page.locator('.ProseMirror h2').nth(20).click()
    await browser.page.keyboard.press('End')
    const typingCpuBefore = await browser.mainThreadCpuMs()
    await profiled(browser.devtools, profileDir, 'typing', async () => {
      for (let i = 0; i < keys; i++) {
        await browser.page.keyboard.press(i % 12 === 11 ? 'Space' : String.fromCharCode(97 + (i % 26)))
        await browser.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))))
      }
    })
    const typingCpu = (await browser.mainThreadCpuMs()) - typingCpuBefore
    keyTimes.push(...(await browser.page.evaluate(() => (window as unknown as { noteBench: { takeKeystrokes(): number[] } }).noteBench.takeKeystrokes())))
    const userAgent = await browser.page.evaluate(() => navigator.userAgent)
    const open = timings(openTimes)
    const key = timings(keyTimes)
    console.log(`notes editor in ${/(?:Headless)?Chrome\/[\d.]+/.exec(userAgent)?.[0] ?? userAgent}, note of ${note.length} characters`)
    console.log(`  open to first paint: median ${ms(open.median)} ms, p95 ${ms(open.p95)} ms, best ${ms(open.best)} ms (${open.runs} runs); p95/target ${ratio(open.p95, OPEN_TARGET_MS)} (target ${OPEN_TARGET_MS} ms)`)
    console.log(`  open until the whole note is painted in the editor: median ${ms(timings(wholeTimes).median)} ms, p95 ${ms(timings(wholeTimes).p95)} ms`)
    console.log(`    main thread CPU per open (with the driver's calls): median ${ms(timings(openCpu).median)} ms`)
    console.log(`  keystroke to paint: median ${ms(key.median)} ms, p95 ${ms(key.p95)} ms, worst ${ms(key.worst)} ms (${key.runs} keys); p95/target ${ratio(key.p95, KEY_TARGET_MS)} (target ${KEY_TARGET_MS} ms)`)
    console.log(`    main thread CPU per key (with the driver's calls): ${ms(typingCpu / keys)} ms`)
  } finally {
    await browser.close()
    server.close()
  }
}

main().catch((error: unknown) => {
  console.error(`notes benchmark broke: ${error instanceof Error ? (error.stack ?? error.message) : String(error)}`)
  process.exit(1)
})
