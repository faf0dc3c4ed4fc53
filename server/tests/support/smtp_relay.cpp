/*
 * Runs an SMTP server on a loopback port for mail tests, serving one connection at a time. The
 * constructor loads the TLS certificate, binds an ephemeral port and starts a worker thread.
 * acceptConnections polls the listener and hands each accepted socket to serve. serve reads
 * command lines and tracks the envelope (MAIL, RCPT, DATA) and the sign-in state, calling
 * authenticate and receiveData. Finished messages and offered logins are appended under m_mutex,
 * and m_arrived wakes awaitMessages.
 */
#include "smtp_relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <stdexcept>

#include <sodium.h>

namespace coffermaster::testing {

namespace {

std::string upper(std::string text) {
  // The cast to unsigned char keeps bytes above 127 valid for toupper.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

/// "VERB rest of line" split at the first space.
std::pair<std::string, std::string> splitCommand(const std::string &line) {
  // "QUIT" gives {"QUIT", ""}; "mail FROM:<a@b>" gives {"MAIL", "FROM:<a@b>"}. Only the verb is
  // upper-cased.
  const auto space = line.find(' ');
  if (space == std::string::npos) return {upper(line), {}};
  return {upper(line.substr(0, space)), line.substr(space + 1)};
}

/// The address between the angle brackets of "FROM:<a@b> SIZE=12".
std::string bracketed(const std::string &arguments) {
  // "FROM:<a@b> SIZE=12": open is 5, close is 9, the result is substr(6, 3) = "a@b". With no '<',
  // open is npos, so find from npos also gives npos and the result is empty.
  const auto open = arguments.find('<');
  const auto close = arguments.find('>', open);
  if (open == std::string::npos || close == std::string::npos) return {};
  return arguments.substr(open + 1, close - open - 1);
}

std::string fromBase64(const std::string &text) {
  // Decoding never yields more bytes than the text has characters, so that size suffices; invalid
  // base64 gives an empty string.
  std::string bytes(text.size(), '\0');
  std::size_t length = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char *>(bytes.data()), bytes.size(), text.c_str(), text.size(), nullptr,
                        &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
    return {};
  }
  bytes.resize(length);
  return bytes;
}

} // namespace

SmtpRelay::SmtpRelay(Options options, const LoopbackCertificate &identity) : m_options(std::move(options)) {
  // A client that hangs up while the relay writes over TLS must not end the test process.
  std::signal(SIGPIPE, SIG_IGN);
  m_tls.reset(SSL_CTX_new(TLS_server_method()));
  if (!m_tls || SSL_CTX_use_certificate(m_tls.get(), identity.certificate()) != 1 ||
      SSL_CTX_use_PrivateKey(m_tls.get(), identity.key()) != 1) {
    throw std::runtime_error("the SMTP relay could not load its certificate");
  }
  m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The zeroed address leaves port 0, so the kernel picks a free port, and getsockname reads back
  // the one chosen.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
      ::listen(m_listener, 8) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
    if (m_listener >= 0) ::close(m_listener);
    throw std::runtime_error("the SMTP relay could not listen on a loopback port");
  }
  m_port = ntohs(address.sin_port);
  // The worker starts last, once the listener and port are ready.
  m_worker = std::thread([this] { acceptConnections(); });
}

SmtpRelay::~SmtpRelay() {
  m_stopping = true;
  // The join waits until the connection being served ends, because the stop flag is checked only
  // between connections.
  m_worker.join();
  ::close(m_listener);
}

std::string SmtpRelay::url() const {
  const char *scheme = m_options.security == Security::ImplicitTls ? "smtps" : "smtp";
  return std::string(scheme) + "://127.0.0.1:" + std::to_string(m_port);
}

std::vector<RelayedMessage> SmtpRelay::messages() const {
  std::lock_guard lock(m_mutex);
  return m_messages;
}

std::vector<RelayedMessage> SmtpRelay::awaitMessages(std::size_t count) const {
  std::unique_lock lock(m_mutex);
  // Waits at most 10 seconds and then returns whatever has arrived, which may be fewer than
  // `count`.
  m_arrived.wait_for(lock, std::chrono::seconds(10), [&] { return m_messages.size() >= count; });
  return m_messages;
}

std::vector<OfferedLogin> SmtpRelay::logins() const {
  std::lock_guard lock(m_mutex);
  return m_logins;
}

void SmtpRelay::acceptConnections() {
  // One connection at a time is all a test needs; the short poll lets the destructor stop it.
  while (!m_stopping) {
    pollfd waiting{m_listener, POLLIN, 0};
    // A timeout or poll error loops back to check m_stopping again within 50 ms.
    if (::poll(&waiting, 1, 50) <= 0) continue;
    const int socket = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (socket < 0) continue;
    LineChannel channel(socket);
    serve(channel);
  }
}

void SmtpRelay::serve(LineChannel &channel) {
  // With implicit TLS, the handshake comes before the greeting, and a failed handshake ends the
  // connection silently.
  if (m_options.security == Security::ImplicitTls && !channel.startTls(m_tls.get())) return;
  if (!channel.write("220 relay.test ESMTP\r\n")) return;
  // Without configured credentials, MAIL is allowed from the start.
  bool authenticated = !m_options.login;
  std::optional<RelayedMessage> envelope;
  while (auto line = channel.readLine()) {
    const auto [verb, arguments] = splitCommand(*line);
    if (verb == "EHLO" || verb == "HELO") {
      envelope.reset();
      std::string reply = "250-relay.test\r\n";
      // STARTTLS is advertised only before TLS is up; PlainOnly never advertises it, yet still
      // offers AUTH when credentials are set.
      if (m_options.security == Security::StartTls && !channel.secure()) reply += "250-STARTTLS\r\n";
      if (m_options.login) reply += "250-AUTH PLAIN LOGIN\r\n";
      channel.write(reply + "250 8BITMIME\r\n");
    } else if (verb == "STARTTLS" && m_options.security == Security::StartTls && !channel.secure()) {
      channel.write("220 2.0.0 Ready to start TLS\r\n");
      if (!channel.startTls(m_tls.get())) return;
      // What was said in the clear does not carry over the handshake.
      authenticated = !m_options.login;
      envelope.reset();
    } else if (verb == "AUTH" && m_options.login) {
      // Each AUTH replaces the state, so a failed second attempt undoes a successful first.
      authenticated = authenticate(channel, arguments);
    } else if (verb == "MAIL") {
      if (!authenticated) {
        channel.write("530 5.7.0 Authentication required\r\n");
        continue;
      }
      // A new MAIL replaces any earlier envelope and its recipients.
      envelope = RelayedMessage{bracketed(arguments), {}, {}};
      channel.write("250 2.1.0 OK\r\n");
    } else if (verb == "RCPT") {
      if (!envelope) {
        channel.write("503 5.5.1 MAIL first\r\n");
        continue;
      }
      // Recipients are recorded only for a reply starting with '2'; with "550 ..." the list stays
      // empty and DATA gets 554.
      if (m_options.recipientReply.starts_with('2')) envelope->recipients.push_back(bracketed(arguments));
      channel.write(m_options.recipientReply + "\r\n");
    } else if (verb == "DATA") {
      if (!envelope || envelope->recipients.empty()) {
        channel.write("554 5.5.1 No valid recipients\r\n");
        continue;
      }
      receiveData(channel, std::move(*envelope));
      envelope.reset();
    } else if (verb == "RSET" || verb == "NOOP") {
      if (verb == "RSET") envelope.reset();
      channel.write("250 2.0.0 OK\r\n");
    } else if (verb == "QUIT") {
      channel.write("221 2.0.0 Bye\r\n");
      return;
    } else {
      // Also reached by AUTH without configured credentials and by STARTTLS when it is not
      // offered.
      channel.write("502 5.5.2 Command not implemented\r\n");
    }
  }
}

bool SmtpRelay::authenticate(LineChannel &channel, const std::string &arguments) {
  const auto [mechanism, initial] = splitCommand(arguments);
  const auto ask = [&](const char *prompt) -> std::string {
    channel.write(std::string("334 ") + prompt + "\r\n");
    return channel.readLine().value_or("");
  };
  // overTls records whether TLS was up at the moment of AUTH.
  OfferedLogin offered{{}, {}, channel.secure()};
  if (mechanism == "PLAIN") {
    // authorisation identity, NUL, user name, NUL, password
    const std::string response = fromBase64(initial.empty() ? ask("") : initial);
    const auto first = response.find('\0');
    const auto second = first == std::string::npos ? first : response.find('\0', first + 1);
    if (second == std::string::npos) {
      channel.write("501 5.5.2 Malformed response\r\n");
      return false;
    }
    offered.username = response.substr(first + 1, second - first - 1);
    offered.password = response.substr(second + 1);
  } else if (mechanism == "LOGIN") {
    // An initial response on the AUTH line stands for the user name; the password is always asked
    // for.
    offered.username = fromBase64(initial.empty() ? ask("VXNlcm5hbWU6") : initial);
    offered.password = fromBase64(ask("UGFzc3dvcmQ6"));
  } else {
    channel.write("504 5.5.4 Mechanism not supported\r\n");
    return false;
  }
  // Reached only when credentials are set, since serve calls this only then; both fields must
  // match exactly.
  const bool accepted = offered.username == m_options.login->username && offered.password == m_options.login->password;
  {
    std::lock_guard lock(m_mutex);
    // Every attempt that reaches the comparison is recorded, whether accepted or not; malformed
    // PLAIN and unknown mechanisms are not.
    m_logins.push_back(std::move(offered));
  }
  channel.write(accepted ? "235 2.7.0 Authentication successful\r\n" : "535 5.7.8 Authentication credentials invalid\r\n");
  return accepted;
}

void SmtpRelay::receiveData(LineChannel &channel, RelayedMessage envelope) {
  channel.write("354 End data with <CR><LF>.<CR><LF>\r\n");
  while (auto line = channel.readLine()) {
    // The message is stored before the 250 reply, so a client that has seen "Queued" finds it in
    // messages().
    if (*line == ".") {
      {
        std::lock_guard lock(m_mutex);
        m_messages.push_back(std::move(envelope));
      }
      m_arrived.notify_all();
      channel.write("250 2.0.0 Queued\r\n");
      return;
    }
    // Dot-stuffing is undone: "..x" becomes ".x". If the connection closes before the lone ".",
    // the message is dropped.
    envelope.data += (line->starts_with('.') ? line->substr(1) : *line) + "\r\n";
  }
}

} // namespace coffermaster::testing
