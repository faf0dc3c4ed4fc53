export { Base32Error, decodeBase32 } from './base32'
export { computeTotp, groupTotpCode, truncate, type TotpCode } from './totpCode'
