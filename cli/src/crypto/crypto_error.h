#pragma once
// The failures of opening anything sealed, with the same codes the page uses, so a damaged record
// is reported with the same reason wherever it is read.

#include <stdexcept>
#include <string_view>

namespace coffermaster::cli {

enum class CryptoErrorCode { DecryptFailed, UnsupportedVersion, PublicKeyMismatch, InvalidEncoding, InvalidPayload, InvalidKdf, InvalidKey };

std::string_view cryptoErrorName(CryptoErrorCode code);

class CryptoError : public std::runtime_error {
public:
  explicit CryptoError(CryptoErrorCode code);
  CryptoErrorCode code() const noexcept { return m_code; }

private:
  CryptoErrorCode m_code;
};

} // namespace coffermaster::cli
