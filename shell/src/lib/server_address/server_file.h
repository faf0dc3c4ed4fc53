#pragma once
// server.json in the configuration folder: the one setting the shell keeps. It is written to
// server.json.tmp and renamed over the old file, so a reader sees one complete address or the
// previous one. Reading never fails: a missing, unreadable or damaged file is "no address".
//
//   {
//     "server_url": "https://vault.example.test"
//   }

#include <QString>
#include <optional>

namespace coffermaster::shell {

inline constexpr char kServerFileName[] = "server.json";
inline constexpr char kServerTempFileName[] = "server.json.tmp";

/// The stored address in normalised form, or nullopt for no (usable) file.
std::optional<QString> readServerAddress(const QString &configFolder);

/// Stores an already normalised address; nullopt on success, else "io: " and the system's text.
std::optional<QString> writeServerAddress(const QString &configFolder, const QString &normalisedAddress);

/// The exact file content for an address: two-blank indentation, no final line feed.
std::string serverFileContent(const QString &normalisedAddress);

} // namespace coffermaster::shell
