type Dictionary = Record<string, Array<string | number>>
type Estimate = (password: string, userInputs: Array<string | number>) => { score: number }

/**
 * One dictionary per list name: the German and English lists of the same name (common words, first
 * names, last names, Wikipedia) are concatenated, German first. Fewer, larger dictionaries also keep
 * the estimate fast, since the matcher walks every dictionary for every part of the password.
 */
export function mergeDictionaries(dictionaries: readonly Dictionary[]): Dictionary {
  const merged: Dictionary = {}
  for (const dictionary of dictionaries) {
    for (const [name, words] of Object.entries(dictionary)) merged[name] = [...(merged[name] ?? []), ...words]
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
      dictionary: mergeDictionaries([common.dictionary, german.dictionary, english.dictionary]),
    })
    return (password, userInputs) => core.zxcvbn(password, userInputs)
  })()
  loading.catch(() => {
    loading = null
  })
  return loading
}
