/*
 * Turns a MailMessage into Internet message text. formatMessage refuses header values that contain
 * line breaks. It then writes From, To, the subject (base64-encoded when it is not plain ASCII), a
 * UTC Date, a random Message-ID at the sender's domain and fixed MIME headers, followed by the
 * body with CRLF line ends.
 */
#include <algorithm>
#include <ctime>

#include <sodium.h>

#include "mail/mailer.h"
#include "util/base64url.h"

namespace coffermaster::server {

namespace {

// Refuses an empty value as well as any CR or LF.
bool safeHeaderValue(const std::string &value) {
  return value.find_first_of("\r\n") == std::string::npos && !value.empty();
}

/// RFC 2047 form of a subject that is not plain ASCII.
std::string encodedWord(const std::string &text) {
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return text;
  // The encoded length counts a terminating nul, which the resize below cuts off; two UTF-8 bytes
  // give four characters plus that nul.
  std::string encoded(sodium_base64_ENCODED_LEN(text.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(encoded.data(), encoded.size(), reinterpret_cast<const unsigned char *>(text.data()), text.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  encoded.resize(encoded.find('\0'));
  return "=?UTF-8?B?" + encoded + "?=";
}

std::string dateHeader(std::int64_t nowMillis) {
  const std::time_t seconds = static_cast<std::time_t>(nowMillis / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  // gmtime_r gives UTC, so the zone is written as a fixed +0000; the integer division above drops
  // the milliseconds.
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &utc);
  return text;
}

/// Lines end in CRLF, as the message format requires.
std::string crlfLines(const std::string &text) {
  std::string out;
  out.reserve(text.size() + text.size() / 40);
  for (char c : text) {
    // Every CR is dropped and one is put back before each LF, so CR LF stays CR LF, a lone CR
    // vanishes and a lone LF becomes CR LF.
    if (c == '\r') continue;
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

/// The domain of the sender's address ("noreply@vault.example" or "Name <noreply@vault.example>").
std::string messageIdDomain(const std::string &from) {
  const auto at = from.rfind('@');
  // Without an '@' the Message-ID uses localhost; otherwise the domain runs to the next '>' or to
  // the end.
  if (at == std::string::npos) return "localhost";
  const auto end = from.find('>', at);
  return from.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}

} // namespace

std::optional<std::string> formatMessage(const std::string &from, const MailMessage &message, std::int64_t nowMillis) {
  // Unlike the addresses, the subject may be empty; only its line breaks are refused.
  if (!safeHeaderValue(from) || !safeHeaderValue(message.to) || message.subject.find_first_of("\r\n") != std::string::npos) {
    return std::nullopt;
  }
  unsigned char id[16];
  randombytes_buf(id, sizeof id);
  const std::string domain = messageIdDomain(from);
  std::string out;
  out += "From: " + from + "\r\n";
  out += "To: " + message.to + "\r\n";
  out += "Subject: " + encodedWord(message.subject) + "\r\n";
  out += "Date: " + dateHeader(nowMillis) + "\r\n";
  out += "Message-ID: <" + encodeBase64Url(std::string_view(reinterpret_cast<const char *>(id), sizeof id)) + "@" +
         domain + ">\r\n";
  out += "MIME-Version: 1.0\r\n";
  out += "Content-Type: text/plain; charset=utf-8\r\n";
  out += "Content-Transfer-Encoding: 8bit\r\n\r\n";
  out += crlfLines(message.text);
  // A body that does not end in a line break gets a closing CRLF; an empty body already ends with
  // the blank line after the headers.
  if (out.size() < 2 || out.substr(out.size() - 2) != "\r\n") out += "\r\n";
  return out;
}

} // namespace coffermaster::server
