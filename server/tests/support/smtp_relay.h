#pragma once
// A small SMTP relay on a free loopback port, for tests of outgoing mail. It speaks what libcurl
// needs (EHLO, STARTTLS, AUTH PLAIN and LOGIN, MAIL FROM, RCPT TO, DATA, RSET, NOOP, QUIT) over
// implicit TLS or with STARTTLS, and records every message and every sign-in it was offered.
//
//   LoopbackCertificate identity(dir.path() / "relay-ca.pem");
//   SmtpRelay relay({.security = SmtpRelay::Security::StartTls, .login = {{"vault", "relay secret"}}}, identity);
//   config["mail"]["smtp"] = {{"url", relay.url()}, {"ca_file", identity.pemFile()}, ...};
//   const auto messages = relay.awaitMessages(1);

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <openssl/ssl.h>

#include "line_channel.h"
#include "loopback_certificate.h"

namespace coffermaster::testing {

struct RelayedMessage {
  std::string sender; ///< the address of MAIL FROM, without the angle brackets
  std::vector<std::string> recipients;
  std::string data; ///< the message as sent, dot-stuffing undone, lines ending in CRLF
};

struct OfferedLogin {
  std::string username;
  std::string password;
  bool overTls = false;
};

class SmtpRelay {
public:
  enum class Security {
    ImplicitTls, ///< TLS from the first byte (smtps://)
    StartTls,    ///< plain greeting, then STARTTLS (smtp://)
    PlainOnly,   ///< never offers TLS, yet offers AUTH: the relay a careless client would trust
  };
  struct Credentials {
    std::string username;
    std::string password;
  };
  struct Options {
    Security security = Security::StartTls;
    std::optional<Credentials> login;          ///< required before MAIL FROM when set
    std::string recipientReply = "250 2.1.5 OK"; ///< e.g. "550 5.1.1 No such user here"
  };

  SmtpRelay(Options options, const LoopbackCertificate &identity);
  ~SmtpRelay();
  SmtpRelay(const SmtpRelay &) = delete;
  SmtpRelay &operator=(const SmtpRelay &) = delete;

  int port() const { return m_port; }
  /// smtps://127.0.0.1:<port> for implicit TLS, otherwise smtp://127.0.0.1:<port>.
  std::string url() const;

  std::vector<RelayedMessage> messages() const;
  /// Waits (up to a few seconds) for at least `count` messages; the messages there are then.
  std::vector<RelayedMessage> awaitMessages(std::size_t count) const;
  std::vector<OfferedLogin> logins() const;

private:
  void acceptConnections();
  void serve(LineChannel &channel);
  bool authenticate(LineChannel &channel, const std::string &arguments);
  void receiveData(LineChannel &channel, RelayedMessage envelope);

  Options m_options;
  std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> m_tls{nullptr, SSL_CTX_free};
  int m_listener = -1;
  int m_port = 0;
  std::atomic<bool> m_stopping{false};
  mutable std::mutex m_mutex;
  mutable std::condition_variable m_arrived;
  std::vector<RelayedMessage> m_messages;
  std::vector<OfferedLogin> m_logins;
  std::thread m_worker;
};

} // namespace coffermaster::testing
