#pragma once
// Binary values on the wire: URL-safe Base64 without padding, decoded strictly. A text is accepted
// only when it consists of the alphabet, its length is not 1 modulo 4 and it re-encodes to itself,
// so every byte string has exactly one accepted spelling (the page's rule).
//
//   SecretBytes nonce = decodeBase64Url(envelope["n"], 24);   // CryptoError invalid_encoding

#include <optional>
#include <string>
#include <string_view>

#include "secure/secure_memory.h"

namespace coffermaster::cli {

std::string encodeBase64Url(std::string_view bytes);
/// For key material: the text never passes through ordinary memory.
SecretString encodeSecretBase64Url(const SecretBytes &bytes);
/// Throws CryptoError(InvalidEncoding) for any text that is not strict, or not of the expected length.
SecretBytes decodeBase64Url(std::string_view text, std::optional<std::size_t> expectedLength = std::nullopt);

} // namespace coffermaster::cli
