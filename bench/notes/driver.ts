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
import { traced } from '../support/trace'
import { ms, ratio, timings } from '../support/timings'
import { mixedNote } from './mixedNote'

const root = process.env.BENCH_ROOT!
const work = process.env.BENCH_WORK!
const opens = Number(process.env.NOTES_BENCH_OPENS ?? 10)
const keys = Number(process.env.NOTES_BENCH_KEYS ?? 120)
// With a folder here, CPU profiles of the last open and of the typing are written into it (the
// sampler slows the page, so profiled figures are not comparable), from a page built unminified.
const profileDir = process.env.NOTES_BENCH_PROFILE_DIR
// With NOTES_BENCH_TRACE=1 as well, every open and the typing are recorded as performance traces instead.
const tracing = profileDir !== undefined && process.env.NOTES_BENCH_TRACE === '1'
const OPEN_TARGET_MS = 150
// Chromium compiles a fresh page's scripts on its first load, keeps their compiled code in the
// profile on the second and uses it from the third on: the desktop shell's profile holds it from
// the app's third start. The page's first load only counts the note's blocks; the open on the
// second load is reported apart from those that follow.
const LOADS_BEFORE_CODE_CACHE = 1
const KEY_TARGET_MS = 16

/** What the benchmark's page offers (bench/notes/page/main.ts). */
interface NoteBench {
  countBlocks(markdown: string): number
  open(markdown: string, blocks: number): Promise<{ firstPaint: number; whole: number; firstBottom: number; windowHeight: number }>
  openPlain(markdown: string): void
  takeKeystrokes(): number[]
}
/** The page's window, in functions that run in the page. */
type BenchWindow = { noteBench: NoteBench }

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
    const note = mixedNote(Number(process.env.NOTES_BENCH_SIZE ?? 100_000))
    const openTimes: number[] = []
    const wholeTimes: number[] = []
    let firstFrameReach = 0
    let windowHeight = 0
    const keyTimes: number[] = []
    const openCpu: number[] = []
    const loadPage = async () => {
      await browser.page.goto(base)
      await browser.page.waitForFunction(() => 'noteBench' in window)
    }
    await loadPage()
    const blocks = await browser.page.evaluate((text) => (window as unknown as BenchWindow).noteBench.countBlocks(text), note)
    for (let round = 0; round < opens; round++) {
      await loadPage()
      const cpuBefore = await browser.mainThreadCpuMs()
      const open = () =>
        browser.page.evaluate(
          ([text, count]) => (window as unknown as BenchWindow).noteBench.open(text, count),
          [note, blocks] as const,
        )
      const opened = await (tracing ? traced(browser.devtools, join(profileDir, `open-${round + 1}.trace.json`), open) : round === opens - 1 ? profiled(browser.devtools, profileDir, 'open', open) : open())
      openTimes.push(opened.firstPaint)
      wholeTimes.push(opened.whole)
      firstFrameReach = opened.firstBottom
      windowHeight = opened.windowHeight
      openCpu.push((await browser.mainThreadCpuMs()) - cpuBefore)
    }
    // Type into the middle of the note, one key at a time, each after the previous one was painted.
    await browser.page.locator('.ProseMirror h2').nth(20).click()
    await browser.page.keyboard.press('End')
    const typingCpuBefore = await browser.mainThreadCpuMs()
    const type = async () => {
      for (let i = 0; i < keys; i++) {
        await browser.page.keyboard.press(i % 12 === 11 ? 'Space' : String.fromCharCode(97 + (i % 26)))
        await browser.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))))
      }
    }
    await (tracing ? traced(browser.devtools, join(profileDir, 'typing.trace.json'), type) : profiled(browser.devtools, profileDir, 'typing', type))
    const typingCpu = (await browser.mainThreadCpuMs()) - typingCpuBefore
    const takeKeystrokes = () => browser.page.evaluate(() => (window as unknown as BenchWindow).noteBench.takeKeystrokes())
    keyTimes.push(...(await takeKeystrokes()))

    // The browser's own floor: the same typing into the same note as plain editable HTML.
    await loadPage()
    await browser.page.evaluate((text) => (window as unknown as BenchWindow).noteBench.openPlain(text), note)
    await browser.page.locator('.note-document h2').nth(20).click()
    await browser.page.keyboard.press('End')
    await takeKeystrokes()
    const plainCpuBefore = await browser.mainThreadCpuMs()
    await type()
    const plainCpu = (await browser.mainThreadCpuMs()) - plainCpuBefore
    const plainTimes = await takeKeystrokes()
    const userAgent = await browser.page.evaluate(() => navigator.userAgent)
    const key = timings(keyTimes)
    console.log(`notes editor in ${/(?:Headless)?Chrome\/[\d.]+/.exec(userAgent)?.[0] ?? userAgent}, note of ${note.length} characters`)
    const cold = openTimes.slice(0, LOADS_BEFORE_CODE_CACHE)
    const warm = openTimes.length > LOADS_BEFORE_CODE_CACHE ? timings(openTimes.slice(LOADS_BEFORE_CODE_CACHE)) : undefined
    console.log(`  open to first paint, the page's second load in a fresh profile (scripts not yet cached compiled): ${cold.map((time) => ms(time)).join(', ')} ms`)
    if (warm) console.log(`  open to first paint, later loads: median ${ms(warm.median)} ms, p95 ${ms(warm.p95)} ms, best ${ms(warm.best)} ms (${warm.runs} runs); p95/target ${ratio(warm.p95, OPEN_TARGET_MS)} (target ${OPEN_TARGET_MS} ms)`)
    console.log(`    each open in order: ${openTimes.map((time) => ms(time)).join(', ')} ms`)
    console.log(`    the first frame's content reaches ${firstFrameReach.toFixed(0)} px down a window of ${windowHeight} px${firstFrameReach < windowHeight ? ': it does not fill the window' : ''}`)
    console.log(`  open until the whole note is painted in the editor: median ${ms(timings(wholeTimes).median)} ms, p95 ${ms(timings(wholeTimes).p95)} ms`)
    console.log(`    main thread CPU per open (with the driver's calls): median ${ms(timings(openCpu).median)} ms`)
    console.log(`  keystroke to paint: median ${ms(key.median)} ms, p95 ${ms(key.p95)} ms, worst ${ms(key.worst)} ms (${key.runs} keys); p95/target ${ratio(key.p95, KEY_TARGET_MS)} (target ${KEY_TARGET_MS} ms)`)
    console.log(`    main thread CPU per key (with the driver's calls): ${ms(typingCpu / keys)} ms`)
    const plain = timings(plainTimes)
    console.log(`  the same typing into the note as plain editable HTML, no editor: median ${ms(plain.median)} ms, p95 ${ms(plain.p95)} ms; CPU per key ${ms(plainCpu / keys)} ms`)
  } finally {
    await browser.close()
    server.close()
  }
}

main().catch((error: unknown) => {
  console.error(`notes benchmark broke: ${error instanceof Error ? (error.stack ?? error.message) : String(error)}`)
  process.exit(1)
})
