#pragma once
// Binary values travel as URL-safe Base64 without padding, decoded strictly: a text is accepted
// only when it re-encodes to itself, so every byte string has exactly one accepted spelling.
//
//   auto salt = decodeBase64Url(body["salt"].get<std::string>());   // nullopt when not strict
//   std::string text = encodeBase64Url(bytes);

#include <optional>
#include <string>
#include <string_view>

namespace coffermaster::server {

std::string encodeBase64Url(std::string_view bytes);
std::optional<std::string> decodeBase64Url(std::string_view text);

/// Length in bytes that a strictly encoded text of this many characters decodes to, if any.
std::optional<std::size_t> decodedBase64UrlLength(std::size_t textLength);

} // namespace coffermaster::server
