export { isCandidate, reusedPasswordIds, type HealthEntry } from './healthEntry'
export {
  buildHealthReport,
  OLD_AFTER_DAYS,
  WEAK_BELOW_SCORE,
  type HealthFinding,
  type HealthReport,
  type HealthReportOptions,
  type ReuseGroup,
} from './healthReport'
export { needsPasswordWarning, SHORT_PASSWORD_BELOW } from './listWarning'
export {
  checkMasterPassword,
  MASTER_PASSWORD_MAX,
  MASTER_PASSWORD_MIN,
  MASTER_PASSWORD_MIN_SCORE,
  type MasterPasswordCheck,
  type MasterPasswordProblem,
} from './masterPasswordPolicy'
export { passwordStrength, STRENGTH_INPUT_LIMIT, type StrengthResult, type StrengthScore } from './passwordStrength'
export { codePointLength, daysSince } from './textMeasures'
