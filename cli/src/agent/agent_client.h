#pragma once
// The commands' side of the agent: one request per connection, only to an agent of this user
// (checked by its user id) and of this session.

#include <filesystem>
#include <optional>

#include "secure/secure_memory.h"
#include "session/session_file.h"

namespace coffermaster::cli {

/// The agent's answer; nullopt when no agent runs, or it belongs to another session. Throws
/// SocketError when an agent is there but the exchange fails.
std::optional<SecretJson> askAgent(const std::filesystem::path &socketPath, const Session &session, SecretJson request);

/// Ends whatever agent listens at the path, of any session; true when one was there.
bool stopAgent(const std::filesystem::path &socketPath);

} // namespace coffermaster::cli
