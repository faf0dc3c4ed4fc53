/*
 * Maps each CryptoErrorCode to its wire name and makes that name the exception's what() text.
 */
#include "crypto/crypto_error.h"

#include <string>

namespace coffermaster::cli {

std::string_view cryptoErrorName(CryptoErrorCode code) {
  switch (code) {
  case CryptoErrorCode::DecryptFailed: return "decrypt_failed";
  case CryptoErrorCode::UnsupportedVersion: return "unsupported_version";
  case CryptoErrorCode::PublicKeyMismatch: return "public_key_mismatch";
  case CryptoErrorCode::InvalidEncoding: return "invalid_encoding";
  case CryptoErrorCode::InvalidPayload: return "invalid_payload";
  case CryptoErrorCode::InvalidKdf: return "invalid_kdf";
  case CryptoErrorCode::InvalidKey: return "invalid_key";
  }
  // Reached only for a value outside the listed enumerators, which is reported as decrypt_failed.
  return "decrypt_failed";
}

CryptoError::CryptoError(CryptoErrorCode code) : std::runtime_error(std::string(cryptoErrorName(code))), m_code(code) {}

} // namespace coffermaster::cli
