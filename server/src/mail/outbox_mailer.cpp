/*
 * Chooses the mail backend and implements the file-based one: makeMailer returns the SMTP mailer
 * when SMTP settings are present, otherwise an OutboxMailer that writes each formatted message as
 * a .eml file in the outbox folder.
 */
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include <sodium.h>

#include "mail/mailer.h"
#include "util/time_text.h"

namespace coffermaster::server {

namespace {

/// Each message becomes one file, written under a temporary name and renamed when complete, so
/// that a reader never sees half a message.
class OutboxMailer final : public Mailer {
public:
  OutboxMailer(std::string from, std::filesystem::path folder) : m_from(std::move(from)), m_folder(std::move(folder)) {}

  bool send(const MailMessage &message) override {
    const std::int64_t now = nowMillis();
    const auto text = formatMessage(m_from, message, now);
    if (!text) return false;
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    if (error) return false;
    // Names sort in the order of sending, also within one millisecond.
    char name[64];
    // The name is 13 digits of milliseconds, a 6-digit count per mailer and 8 random hex digits;
    // the atomic increment gives concurrent sends distinct counts.
    std::snprintf(name, sizeof name, "%013lld-%06llu-%08x", static_cast<long long>(now),
                  static_cast<unsigned long long>(++m_sequence), static_cast<unsigned>(randombytes_random()));
    const auto partial = m_folder / (std::string(name) + ".part");
    // O_EXCL makes a clashing name fail instead of overwriting, and mode 0600 limits the file to
    // the server's user.
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t written = 0;
    while (written < text->size()) {
      const auto n = ::write(fd, text->data() + written, text->size() - written);
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
    }
    // fsync runs before the rename, so the .eml name only appears for contents already flushed to
    // disk.
    const bool complete = written == text->size() && ::fsync(fd) == 0;
    ::close(fd);
    if (complete) std::filesystem::rename(partial, m_folder / (std::string(name) + ".eml"), error);
    if (!complete || error) {
      // On any failure no .part file is left behind.
      std::filesystem::remove(partial, error);
      return false;
    }
    return true;
  }

private:
  std::string m_from;
  std::filesystem::path m_folder;
  std::atomic<std::uint64_t> m_sequence{0};
};

} // namespace

// Defined in smtp_mailer.cpp.
std::unique_ptr<Mailer> makeSmtpMailer(const MailSettings &settings);

std::unique_ptr<Mailer> makeMailer(const MailSettings &settings, const std::filesystem::path &dataDir) {
  if (settings.smtp) return makeSmtpMailer(settings);
  return std::make_unique<OutboxMailer>(settings.from, dataDir / "outbox");
}

} // namespace coffermaster::server
