import { describe, expect, it } from 'vitest'
import brandHosts from './brandHosts.json'
import { EXPECTED_BRAND_KEYS, EXPECTED_WILDCARD_BRANDS } from './brandKeys.fixture'
import { brandKeyOfWebsite, brandKeyOfWebsites, buildBrandHostMaps } from './brandMatch'
import { firstRegistrableDomain, hostOfWebsite, registrableDomain } from './websiteHost'

describe('host of a website text', () => {
  it.each([
    ['www.GitHub.com/login', 'github.com'],
    ['  HTTPS://WWW.Example.COM./path?q=1  ', 'example.com'],
    ['ftp://files.example.org', 'files.example.org'],
    ['ssh://Git.Example.org:22', 'git.example.org'],
    ['http://192.168.1.10:8080/admin', '192.168.1.10'],
    ['http://[::1]:3000', '[::1]'],
    ['nas', 'nas'],
    ['bücher.de', 'xn--bcher-kva.de'],
    ['', null],
    ['   ', null],
    ['https://', null],
    ['http://exa mple.com', null],
    ['https://www.', 'www'],
  ])('%j → %s', (website, host) => {
    expect(hostOfWebsite(website)).toBe(host)
  })
})

describe('registrable domain', () => {
  it.each([
    ['accounts.example.com', 'example.com'],
    ['example.com', 'example.com'],
    ['a.b.shop.example.co.uk', 'example.co.uk'],
    ['login.bank.com.au', 'bank.com.au'],
    // Not one of the two-level suffixes: the last two labels.
    ['shop.example.co.at', 'co.at'],
    ['co.uk', 'co.uk'],
    ['10.0.0.1', '10.0.0.1'],
    ['[fe80::1]', '[fe80::1]'],
    ['localhost', 'localhost'],
  ])('%s → %s', (host, domain) => {
    expect(registrableDomain(host)).toBe(domain)
  })

  it('skips websites without a host when choosing the domain for the colour', () => {
    expect(firstRegistrableDomain(['', 'http://exa mple.com', 'https://mail.example.org/inbox'])).toBe('example.org')
    expect(firstRegistrableDomain(['https://'])).toBeNull()
  })
})

describe('brand of a website', () => {
  it.each([
    // Written without a scheme and with "www.".
    ['www.github.com/login', 'github'],
    ['github.com', 'github'],
    ['https://gist.github.com/x', 'github'],
    // Wildcard brands under a country domain and under a two-level suffix.
    ['https://www.ebay.de/myb', 'ebay'],
    ['ebay.co.uk', 'ebay'],
    ['https://signin.ebay.com.au', 'ebay'],
    ['paypal.me/someone', 'paypal'],
    ['https://accounts.google.com', 'google'],
    // A sub-domain that belongs to another brand beats its parent's brand.
    ['https://mail.google.com/mail/u/0', 'gmail'],
    ['console.firebase.google.com', 'firebase'],
    ['https://music.apple.com/de/browse', 'applemusic'],
    ['https://apple.com', 'apple'],
    ['https://confluence.atlassian.com', 'confluence'],
    ['https://team.atlassian.net/wiki', 'atlassian'],
    ['https://mail.proton.me', 'protonmail'],
    ['https://account.proton.me', 'proton'],
    ['aldi.co.uk', 'aldisud'],
    // A label that is only a brand as a whole label, and hosts that name no brand.
    ['https://notgoogle.com', null],
    ['https://google.example.com', null],
    ['https://192.168.0.1', null],
    ['localhost:8080', null],
    ['', null],
  ])('%j → %s', (website, key) => {
    expect(brandKeyOfWebsite(website)).toBe(key)
  })

  it('takes the first website in stored order that names a brand', () => {
    expect(brandKeyOfWebsites(['not a url at all', 'https://intranet.example', 'gitlab.com', 'github.com'])).toBe('gitlab')
    expect(brandKeyOfWebsites(['https://intranet.example'])).toBeNull()
    expect(brandKeyOfWebsites([])).toBeNull()
  })

  it('refuses host patterns that two brands claim', () => {
    expect(() => buildBrandHostMaps({ alpha: ['alpha.com', 'shared.*'], beta: ['shared.*'] })).toThrow('shared.* belongs to alpha and beta')
  })
})

describe('brand host patterns', () => {
  const patterns: Record<string, string[]> = brandHosts

  it('cover exactly the brand keys, with the brands that match under any top-level domain', () => {
    expect(Object.keys(patterns)).toEqual(EXPECTED_BRAND_KEYS)
    const wildcards = Object.keys(patterns).filter((key) => patterns[key]!.some((pattern) => pattern.endsWith('.*')))
    expect(wildcards).toEqual(EXPECTED_WILDCARD_BRANDS)
  })

  it('are bare lower-case host names that each lead back to their own brand', () => {
    const wrong: string[] = []
    for (const [key, hosts] of Object.entries(patterns)) {
      for (const pattern of hosts) {
        const host = pattern.replace(/\.\*$/, '.com')
        if (!/^[a-z0-9-]+(\.[a-z0-9-]+)+$/.test(host) || host.startsWith('www.')) wrong.push(`${key}: ${pattern} is no bare host`)
        else if (brandKeyOfWebsite(`https://${host}/`) !== key) wrong.push(`${key}: ${pattern} leads to ${brandKeyOfWebsite(`https://${host}/`)}`)
      }
    }
    expect(wrong).toEqual([])
  })
})
