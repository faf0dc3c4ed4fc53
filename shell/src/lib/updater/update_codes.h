#pragma once
// The only texts update commands reject with; the page branches on them. Details of a failure
// (network errors, HTTP statuses, signature problems) are never passed on.

namespace coffermaster::shell::update_code {

inline constexpr char kInvalidEndpoint[] = "invalid_endpoint";
inline constexpr char kCheckFailed[] = "check_failed";
inline constexpr char kNoUpdate[] = "no_update";
inline constexpr char kInstallFailed[] = "install_failed";

} // namespace coffermaster::shell::update_code
