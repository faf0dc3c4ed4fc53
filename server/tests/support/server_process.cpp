#include "server_process.h"

#include <algorithm>
#include <csignal>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "test_database.h"

namespace coffermaster::testing {

ServerProcess::ServerProcess(const std::vector<std::string> &extraArgs, bool folderDatabase) {
  std::vector<std::string> args{COFFERMASTER_SERVER_BINARY, "serve", "--listen", "127.0.0.1:0"};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  // On the PostgreSQL run the data folder's database stands in for its SQLite file.
  const auto data = std::find(extraArgs.begin(), extraArgs.end(), "--data");
  const bool databaseGiven = std::find(extraArgs.begin(), extraArgs.end(), "--database") != extraArgs.end();
  if (folderDatabase && data != extraArgs.end() && data + 1 != extraArgs.end() && !databaseGiven) {
    for (auto &arg : databaseArguments(*(data + 1))) args.push_back(std::move(arg));
  }
  std::vector<char *> argv;
  for (auto &arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
  m_pid = fork();
  if (m_pid < 0) throw std::runtime_error("fork failed");
  if (m_pid == 0) {
    dup2(pipeEnds[1], STDERR_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(pipeEnds[1]);
  m_stderr = pipeEnds[0];
  m_reader = std::thread([this] {
    char buffer[4096];
    for (;;) {
      const ssize_t count = read(m_stderr, buffer, sizeof buffer);
      if (count <= 0) break;
      std::lock_guard lock(m_mutex);
      m_output.append(buffer, static_cast<std::size_t>(count));
    }
  });

  // Generous: on a loaded two-core machine a start (database migrations with synced commits)
  // has been seen to take several seconds; a server that cannot start still fails here.
  // The whole line, up to its end: a port read from half a line would be a wrong port.
  const std::regex listening(R"(listening on https?://127\.0\.0\.1:(\d+)\n)");
  if (!waitForOutput(listening, std::chrono::seconds(60))) {
    const std::string seen = output();
    stop(SIGKILL);
    throw std::runtime_error("the server did not start:\n" + seen);
  }
  std::smatch match;
  const std::string seen = output();
  std::regex_search(seen, match, listening);
  m_port = std::stoi(match[1]);
}

ServerProcess::~ServerProcess() {
  if (!m_exited) stop(SIGKILL);
}

bool ServerProcess::waitForOutput(const std::regex &pattern, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::regex_search(output(), pattern)) return true;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
      m_exited = true;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

int ServerProcess::stop(int signal) {
  int status = 0;
  if (!m_exited) {
    kill(m_pid, signal);
    waitpid(m_pid, &status, 0);
    m_exited = true;
  }
  if (m_reader.joinable()) m_reader.join();
  if (m_stderr >= 0) close(m_stderr);
  m_stderr = -1;
  return status;
}

std::size_t ServerProcess::residentBytes() const {
  std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:")) return std::stoul(line.substr(6)) * 1024; // the kernel writes kB
  }
  throw std::runtime_error("no VmRSS for the server process");
}

std::string ServerProcess::output() const {
  std::lock_guard lock(m_mutex);
  return m_output;
}

} // namespace coffermaster::testing
