type Dictionary = Record<string, Array<string | number>>
type Estimate = (password: string, userInputs: Array<string | number>) => { score: number }

/** Keeps every list under "<name>-<package>"; lists that still share a name are concatenated. */
export function mergeDictionaries(packages: ReadonlyArray<[suffix: string, dictionary: Dictionary]>): Dictionary {
  const merged: Dictionary = {}
  for (const [suffix, dictionary] of packages) {
    for (const [name, words] of Object.entries(dictionary)) {
      const key = `${name}-${suffix}`
      merged[key] = [...(merged[key] ?? []), ...words]
    }
  }
  return merged
}

let loading: Promise<Estimate> | null = null

/** The dictionaries are large: they are fetched on the first estimate and then kept for the page's life. */
export function loadStrengthEstimator(): Promise<Estimate> {
  loading ??= (async () => {
    const [core, common, german, english] = await Promise.all([
      import('@zxcvbn-ts/core'),
      import('@zxcvbn-ts/language-common'),
      import('@zxcvbn-ts/language-de'),
      import('@zxcvbn-ts/language-en'),
    ])
    const { azerty, dvorak, keypad, keypadMac, qwerty, qwertz } = common.adjacencyGraphs
    core.zxcvbnOptions.setOptions({
      graphs: { azerty, dvorak, keypad, keypadMac, qwerty, qwertz },
      dictionary: mergeDictionaries([
        ['common', common.dictionary],
        ['de', german.dictionary],
        ['en', english.dictionary],
      ]),
    })
    return (password, userInputs) => core.zxcvbn(password, userInputs)
  })()
  loading.catch(() => {
    loading = null
  })
  return loading
}
