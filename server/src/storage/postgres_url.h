#pragma once
// Checks a PostgreSQL address (postgresql://user@host:port/database?options) before the server
// connects with it. The address may hold a password, so no answer quotes it.

#include <optional>
#include <string>

namespace coffermaster::server {

/// What is wrong with the address, or nullopt. `onCommandLine`: a password is refused there,
/// where every local user can read it in the process list.
std::optional<std::string> postgresUrlProblem(const std::string &url, bool onCommandLine);

} // namespace coffermaster::server
