export {
  clampOption,
  defaultPinOptions,
  defaultRandomOptions,
  defaultWordsOptions,
  generatorRanges,
  type GeneratorMode,
  type GeneratorRequest,
  type PinOptions,
  type RandomOptions,
  type WordsOptions,
} from './generatorOptions'
export { characterSets, generatePassword } from './passwordGenerator'
