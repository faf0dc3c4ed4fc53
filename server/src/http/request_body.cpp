/*
 * Checks and reads one API request body. Content-Type and the announced length are judged from the
 * headers before any byte is read. The body is then collected through the library's content reader
 * with a running size check. Only a body read in full is reported to the connection's
 * ServedRequest.
 */
#include "http/request_body.h"

#include <algorithm>

#include "http/served_request.h"

namespace coffermaster::server {

namespace {

bool equalsIgnoringCase(std::string_view left, std::string_view right) {
  return std::ranges::equal(left, right, [](char a, char b) {
    // ASCII-only folding. ranges::equal also compares lengths, so texts of different lengths never
    // match.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return lower(a) == lower(b);
  });
}

std::string_view withoutBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

ApiError unsupportedMediaType() {
  return ApiError{415, "unsupported_media_type", "Request bodies must be sent as application/json.", nullptr};
}

} // namespace

bool isJsonContentType(std::string_view contentType) {
  // Example: "Application/JSON ; charset=utf-8" is cut at ';', its blanks are trimmed, and it
  // matches. Without ';', find returns npos and substr keeps the whole text.
  return equalsIgnoringCase(withoutBlanks(contentType.substr(0, contentType.find(';'))), "application/json");
}

std::variant<std::string, ApiError> receiveBody(const httplib::Request &req, const httplib::ContentReader &reader,
                                                std::size_t limit) {
  const bool chunked = req.has_header("Transfer-Encoding");
  const auto announced = req.get_header_value<std::uint64_t>("Content-Length");
  // Without a length or a transfer coding a request has no body (reading "to the end" would
  // wait for a connection that stays open).
  if (!chunked && announced == 0) return std::string();
  // The type is checked first, so a non-JSON request gets 415 even when its announced length is
  // too large.
  if (!isJsonContentType(req.get_header_value("Content-Type"))) return unsupportedMediaType();
  if (announced > limit) return ApiError::payloadTooLarge();

  std::string body;
  bool tooLarge = false;
  const bool complete = reader([&](const char *data, std::size_t length) {
    // Written as a subtraction because body.size() never exceeds limit, so the subtraction cannot
    // wrap. Example: limit 1000, 900 held, a 200-byte chunk: 200 > 100, and returning false stops
    // the reader.
    tooLarge = length > limit - body.size();
    if (tooLarge) return false;
    body.append(data, length);
    return true;
  });
  if (tooLarge) return ApiError::payloadTooLarge();
  if (!complete) return ApiError::badRequest("The request body could not be read.");
  // Only a complete body marks the request read, so the connection can stay open for the next
  // request.
  if (auto *served = ServedRequest::current()) served->bodyRead();
  return body;
}

} // namespace coffermaster::server
