/*
 * Reads the master password, either as one line from a given descriptor or from the controlling
 * terminal with echo off. EchoOff turns echo off for one scope and restores the saved settings
 * when that scope ends. While it is active, SIGINT and SIGTERM handlers restore the terminal
 * before the signal takes its default action. The saved settings and the terminal live in globals
 * because the signal handler can reach nothing else, so only one EchoOff may be active at a time.
 */
#include "commands/password_input.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace coffermaster::cli {

namespace {

// -1 means there are no terminal settings to restore. It is set only after tcgetattr has
// succeeded.
int g_terminal = -1;
termios g_saved{};

/// Ctrl-C while echo is off must not leave the terminal without echo.
void restoreAndReraise(int signal) {
  if (g_terminal >= 0) ::tcsetattr(g_terminal, TCSAFLUSH, &g_saved);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

class EchoOff {
public:
  explicit EchoOff(int terminal) : m_terminal(terminal) {
    // If the settings cannot be read, nothing changes and no handlers are installed. The
    // destructor then sees g_terminal < 0 and does nothing.
    if (::tcgetattr(terminal, &g_saved) != 0) return;
    termios quiet = g_saved;
    quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL));
    // ICANON keeps line editing, so a read returns only after Enter and Backspace still works.
    quiet.c_lflag |= ICANON;
    g_terminal = terminal;
    // The handlers are installed before echo goes off, so echo is never off without them in place.
    m_previousInt = std::signal(SIGINT, restoreAndReraise);
    m_previousTerm = std::signal(SIGTERM, restoreAndReraise);
    m_active = ::tcsetattr(terminal, TCSAFLUSH, &quiet) == 0;
  }
  ~EchoOff() {
    if (g_terminal < 0) return;
    if (m_active) ::tcsetattr(m_terminal, TCSAFLUSH, &g_saved);
    std::signal(SIGINT, m_previousInt);
    std::signal(SIGTERM, m_previousTerm);
    g_terminal = -1;
  }
  EchoOff(const EchoOff &) = delete;
  EchoOff &operator=(const EchoOff &) = delete;

private:
  int m_terminal;
  bool m_active = false;
  void (*m_previousInt)(int) = SIG_DFL;
  void (*m_previousTerm)(int) = SIG_DFL;
};

void writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    // Stops at the first error or zero-length write; the prompt is written on a best-effort basis.
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

} // namespace

std::optional<SecretString> readPasswordLine(int fd) {
  SecretString line;
  char c = 0;
  bool any = false;
  while (true) {
    const ssize_t got = ::read(fd, &c, 1);
    // A read interrupted by a signal is retried. Any other error ends the line as if input had
    // ended.
    if (got < 0 && errno == EINTR) continue;
    if (got != 1) break;
    // Set by any byte, including a lone "\n", so an empty line gives an empty password rather than
    // nullopt.
    any = true;
    if (c == '\n') break;
    line.push_back(c);
  }
  c = 0;
  if (!any) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::optional<SecretString> promptOnTerminal(const std::string &prompt) {
  const int terminal = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0) return std::nullopt;
  writeAll(terminal, prompt);
  SecretString line;
  {
    EchoOff quiet(terminal);
    char c = 0;
    while (::read(terminal, &c, 1) == 1 && c != '\n') line.push_back(c);
    c = 0;
  }
  writeAll(terminal, "\n");
  ::close(terminal);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

} // namespace coffermaster::cli
