#pragma once
// Outgoing mail. With SMTP configured, messages go to the relay through libcurl; otherwise they
// are written as .eml files into the outbox folder of the data folder, which is what a local
// installation and the tests read.
//
//   auto mailer = makeMailer(config.mail, dataDir);
//   const bool handedOver = mailer->send({"ana@example.test", "Einladung", body});

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace coffermaster::server {

struct SmtpSettings {
  std::string url;      ///< smtp://host:587 (STARTTLS required) or smtps://host:465
  std::string username; ///< empty: no authentication
  std::string password;
  std::string caFile; ///< PEM file of the authorities to trust; empty: the system's trust store
};

struct MailSettings {
  std::string from = "Coffermaster <noreply@localhost>";
  std::optional<SmtpSettings> smtp;
};

struct MailMessage {
  std::string to;
  std::string subject;
  std::string text; ///< plain UTF-8 text
};

class Mailer {
public:
  virtual ~Mailer() = default;
  /// True when the message was handed over (written to the outbox, or accepted by the relay).
  virtual bool send(const MailMessage &message) = 0;
};

std::unique_ptr<Mailer> makeMailer(const MailSettings &settings, const std::filesystem::path &dataDir);

/// The message in Internet message format, or nothing when a header value would break the form
/// (line breaks in an address or subject).
std::optional<std::string> formatMessage(const std::string &from, const MailMessage &message, std::int64_t nowMillis);

} // namespace coffermaster::server
