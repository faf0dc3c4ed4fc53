#pragma once
// The server's own 32-byte secret, generated on first start and kept in the data folder with
// 0600 permissions. It keys every hash the server stores, so that a copy of the database alone
// does not allow testing guesses of an authentication hash, and it makes the answers for unknown
// addresses deterministic without storing anything.
//
//   auto secret = ServerSecret::loadOrCreate(dataDir / "server.secret");
//   std::string verifier = secret->keyedHash("auth", authHashBytes);

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace coffermaster::server {

class ServerSecret {
public:
  /// Reads the secret, or creates it when the file does not exist; nullopt with `why` set when
  /// the file cannot be read or written or does not hold exactly 32 bytes.
  static std::optional<ServerSecret> loadOrCreate(const std::filesystem::path &file, std::string &why);
  /// A secret from given bytes (unit tests).
  static ServerSecret fromBytes(std::string_view bytes);

  ServerSecret(const ServerSecret &) = delete;
  ServerSecret &operator=(const ServerSecret &) = delete;
  ServerSecret(ServerSecret &&other) noexcept;
  ServerSecret &operator=(ServerSecret &&) = delete;
  ~ServerSecret();

  /// 32-byte BLAKE2b of purpose and message, keyed with the secret. Distinct purposes never
  /// produce the same hash for the same message.
  std::string keyedHash(std::string_view purpose, std::string_view message) const;

private:
  ServerSecret() = default;
  std::array<unsigned char, 32> m_key{};
};

/// Constant-time equality of two byte strings of equal length (false for different lengths).
bool equalInConstantTime(std::string_view a, std::string_view b);

} // namespace coffermaster::server
