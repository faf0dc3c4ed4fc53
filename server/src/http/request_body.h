#pragma once
// Receiving a request body for the API: only JSON (so that a page of another site cannot post
// to the API with a plain form), never more than the route's limit (refused from the announced
// length before anything is read, and counted again while reading, compressed bodies inflated
// included), and only as far as the connection's body deadline allows.

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include <httplib.h>

#include "http/api_error.h"

namespace coffermaster::server {

/// `application/json`, in any case, with or without parameters such as a charset.
bool isJsonContentType(std::string_view contentType);

/// The body's text (empty when the request announces none), or the refusal: 415
/// unsupported_media_type, 413 payload_too_large, 400 bad_request for a body that broke off.
std::variant<std::string, ApiError> receiveBody(const httplib::Request &req, const httplib::ContentReader &reader,
                                                std::size_t limit);

} // namespace coffermaster::server
