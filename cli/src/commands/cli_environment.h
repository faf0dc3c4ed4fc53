#pragma once
// What the commands take from the world, passed in so tests can point them at temporary folders,
// string streams and a fixed clock.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "secure/secure_memory.h"

namespace coffermaster::cli {

struct CliEnvironment {
  std::filesystem::path configFolder;
  std::filesystem::path runtimeFolder;
  std::ostream &out;
  std::ostream &err;
  /// Where --password-stdin reads from.
  int inputFd = 0;
  /// Asks for the master password without echo; nullopt when there is no terminal.
  std::function<std::optional<SecretString>(const std::string &prompt)> promptPassword;
  /// This program, for starting the agent.
  std::filesystem::path executable = "/proc/self/exe";
};

inline std::filesystem::path agentSocketPath(const CliEnvironment &environment) {
  return environment.runtimeFolder / "agent.sock";
}

inline std::int64_t unixMillisNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

} // namespace coffermaster::cli
