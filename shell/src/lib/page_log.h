#pragma once
// Diagnostic lines from the page. They reach the process's standard error only while the
// environment variable COFFERMASTER_LOG is set (to anything, even empty); they are never stored.

#include <QString>
#include <cstdio>
#include <optional>
#include <string>

namespace coffermaster::shell {

inline constexpr int kPageLogMaxCharacters = 500;

/// "[frontend] " and the first 500 Unicode scalar values of the message, UTF-8, with a newline.
std::string pageLogLine(const QString &message);

class PageLog {
public:
  /// `enabled` is whether COFFERMASTER_LOG was set at start; `sink` is where lines go.
  PageLog(bool enabled, std::FILE *sink) : m_enabled(enabled), m_sink(sink) {}

  static PageLog fromEnvironment();

  void write(const QString &message) const;

private:
  bool m_enabled;
  std::FILE *m_sink;
};

} // namespace coffermaster::shell
