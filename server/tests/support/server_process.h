#pragma once
// The real coffermaster-server binary, started for a test on a free loopback port.
//
//   ServerProcess server({"--data", dir.path().string()});
//   httplib::Client client(server.host(), server.port());

#include <chrono>
#include <mutex>
#include <regex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace coffermaster::testing {

class ServerProcess {
public:
  /// Starts `coffermaster-server serve --listen 127.0.0.1:0 <extraArgs>` and waits until it
  /// listens; throws with the server's output when it does not. On the suites' PostgreSQL run, a
  /// server given `--data` keeps its data in that folder's database (see test_database.h) unless
  /// `--database` is given or `folderDatabase` is false (then it stays on SQLite).
  explicit ServerProcess(const std::vector<std::string> &extraArgs, bool folderDatabase = true);
  ~ServerProcess();
  ServerProcess(const ServerProcess &) = delete;
  ServerProcess &operator=(const ServerProcess &) = delete;

  const std::string &host() const { return m_host; }
  int port() const { return m_port; }
  std::string baseUrl() const { return "http://" + m_host + ":" + std::to_string(m_port); }

  /// Sends a signal and waits for the exit; the exit status as waitpid reports it.
  int stop(int signal);
  /// Everything the server wrote to standard error so far.
  std::string output() const;
  /// The server's resident memory now (VmRSS), in bytes.
  std::size_t residentBytes() const;

private:
  bool waitForOutput(const std::regex &pattern, std::chrono::milliseconds limit);

  pid_t m_pid = -1;
  int m_stderr = -1;
  std::string m_host = "127.0.0.1";
  int m_port = 0;
  std::thread m_reader;
  mutable std::mutex m_mutex;
  std::string m_output;
  bool m_exited = false;
};

} // namespace coffermaster::testing
