#pragma once
// What a second launch hands to the running instance: its arguments (program name first) and its
// working directory, as one line of compact JSON:
//   {"arguments":["coffermaster","coffermaster://einladung/…"],"workingDirectory":"/home/ada"}
// The line ends with a line feed, which compact JSON never contains otherwise.

#include <QByteArray>
#include <QStringList>
#include <optional>

namespace coffermaster::shell {

/// A running instance reads no more than this from one connection.
inline constexpr qsizetype kLaunchMessageMaxBytes = 64 * 1024;

struct LaunchMessage {
  QStringList arguments;
  QString workingDirectory;

  bool operator==(const LaunchMessage &) const = default;
};

QByteArray encodeLaunchMessage(const LaunchMessage &message);

/// Reads one line as written by encodeLaunchMessage (the line feed is optional); nullopt for
/// anything else.
std::optional<LaunchMessage> decodeLaunchMessage(const QByteArray &line);

} // namespace coffermaster::shell
