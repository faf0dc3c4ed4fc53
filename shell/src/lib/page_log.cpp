#include "page_log.h"

#include <QProcessEnvironment>

namespace coffermaster::shell {

std::string pageLogLine(const QString &message) {
  // Counting scalar values, not UTF-16 units or bytes, keeps a character from being cut in half.
  std::u32string scalars = message.toStdU32String();
  if (scalars.size() > static_cast<std::size_t>(kPageLogMaxCharacters)) scalars.resize(kPageLogMaxCharacters);
  return "[frontend] " + QString::fromStdU32String(scalars).toStdString() + '\n';
}

PageLog PageLog::fromEnvironment() {
  return PageLog(QProcessEnvironment::systemEnvironment().contains(QStringLiteral("COFFERMASTER_LOG")), stderr);
}

void PageLog::write(const QString &message) const {
  if (!m_enabled) return;
  const std::string line = pageLogLine(message);
  std::fwrite(line.data(), 1, line.size(), m_sink);
  std::fflush(m_sink);
}

} // namespace coffermaster::shell
