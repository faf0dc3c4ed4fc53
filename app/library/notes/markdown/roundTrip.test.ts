// @vitest-environment happy-dom
import spec from 'commonmark-spec'
import { afterAll, describe, expect, it } from 'vitest'
import { GFM_CASES } from './gfmCases'
import { comparableHtml, createRoundTrip } from './roundTripHarness'

/**
 * Examples whose written Markdown renders differently, each with its reason. The same list, with
 * the reasons explained, is in docs/notes-editor.md.
 */
const KNOWN_DIFFERENCES: Record<number, string> = {
  369: 'emphasis nested in emphasis: the document holds one italic mark per character',
  373: 'emphasis nested in emphasis',
  389: 'strong emphasis nested in strong emphasis',
  407: 'emphasis nested in emphasis',
  408: 'emphasis nested in emphasis',
  409: 'emphasis nested in emphasis',
  413: 'emphasis nested in emphasis',
  417: 'strong emphasis nested three times',
  418: 'emphasis nested in emphasis',
  419: 'emphasis inside a link inside emphasis',
  425: 'strong emphasis nested in strong emphasis',
  426: 'strong emphasis nested in strong emphasis',
  427: 'strong emphasis nested in strong emphasis',
  432: 'emphasis nested in emphasis',
  461: 'emphasis nested in emphasis',
  463: 'emphasis nested in emphasis',
  464: 'strong emphasis nested in strong emphasis',
  465: 'strong emphasis nested in strong emphasis',
  466: 'strong emphasis nested three times',
  468: 'emphasis and strong emphasis nested in themselves',
  484: 'a link without text has nothing to carry its mark',
  487: 'a link without text has nothing to carry its mark',
  520: 'the reference renderer drops escaped brackets from an image description',
}

interface SpecExample {
  markdown: string
  number: number
  section: string
}

const roundTrip = createRoundTrip()
afterAll(() => roundTrip.destroy())

function check(markdown: string): { same: boolean; stable: boolean; written: string } {
  const written = roundTrip.write(markdown)
  const again = roundTrip.write(written)
  return { same: comparableHtml(written) === comparableHtml(markdown), stable: again === written, written }
}

const examples = (spec.tests as SpecExample[]).map((example) => ({
  ...example,
  markdown: example.markdown.replace(/→/g, '\t'),
}))

describe('visual editor round trip over the CommonMark examples', () => {
  it('has all 652 examples', () => {
    expect(examples).toHaveLength(652)
  })

  it('writes every example so that it renders the same and a second round changes nothing', () => {
    const differing: string[] = []
    const unstable: string[] = []
    const fixed: number[] = []
    for (const example of examples) {
      const { same, stable, written } = check(example.markdown)
      const known = example.number in KNOWN_DIFFERENCES
      if (!same && !known) differing.push(`${example.number} (${example.section}): ${JSON.stringify(written)}`)
      if (same && known) fixed.push(example.number)
      if (!stable) unstable.push(`${example.number}: ${JSON.stringify(written)}`)
    }
    expect(differing).toEqual([])
    expect(unstable).toEqual([])
    // A known difference that no longer differs must leave the table (and the docs).
    expect(fixed).toEqual([])
  }, 60_000)
})

describe('visual editor round trip over GitHub-flavoured cases', () => {
  it.each(GFM_CASES)('$name', ({ markdown }) => {
    const { same, stable, written } = check(markdown)
    expect({ written, same, stable }).toEqual({ written, same: true, stable: true })
  })
})
