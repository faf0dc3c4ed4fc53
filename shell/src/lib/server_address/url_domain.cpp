// Domain to ASCII: UTS #46 ToASCII with Transitional_Processing, CheckHyphens, UseSTD3ASCIIRules and
// VerifyDnsLength off and CheckBidi and CheckJoiners on, through ICU's UTS #46 implementation.
//
// ICU always reports hyphen and length problems; with CheckHyphens and VerifyDnsLength off they are
// no errors, so those bits of its answer are ignored. Every other error fails the domain.

#include <unicode/uidna.h>

#include <memory>

#include "url_host.h"

namespace coffermaster::shell::url {

namespace {

struct IdnaClose {
  void operator()(UIDNA *idna) const { uidna_close(idna); }
};

// Opened once; ICU's UTS #46 object may be used from several threads at once.
const UIDNA *uts46() {
  static const std::unique_ptr<UIDNA, IdnaClose> instance = [] {
    UErrorCode status = U_ZERO_ERROR;
    UIDNA *opened = uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII |
                                        UIDNA_NONTRANSITIONAL_TO_UNICODE,
                                    &status);
    return std::unique_ptr<UIDNA, IdnaClose>(U_SUCCESS(status) ? opened : nullptr);
  }();
  return instance.get();
}

constexpr uint32_t kIgnoredErrors = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                    UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                    UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

} // namespace

std::optional<std::string> domainToAscii(std::string_view domainUtf8) {
  const UIDNA *idna = uts46();
  if (!idna) return std::nullopt;
  std::string result(domainUtf8.size() * 4 + 16, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    const int32_t length = uidna_nameToASCII_UTF8(idna, domainUtf8.data(), static_cast<int32_t>(domainUtf8.size()),
                                                  result.data(), static_cast<int32_t>(result.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      result.resize(static_cast<std::size_t>(length));
      continue;
    }
    if (U_FAILURE(status) || (info.errors & ~kIgnoredErrors) != 0 || length == 0) return std::nullopt;
    result.resize(static_cast<std::size_t>(length));
    return result;
  }
  return std::nullopt;
}

} // namespace coffermaster::shell::url
