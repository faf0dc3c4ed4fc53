#pragma once
// Applies the retention rules at start and then every hour, on its own thread, until destroyed.

#include <condition_variable>
#include <mutex>
#include <thread>

namespace coffermaster::server {

class SharedDatabase;
struct ServerConfig;

class RetentionTask {
public:
  RetentionTask(SharedDatabase &database, const ServerConfig &config);
  ~RetentionTask();
  RetentionTask(const RetentionTask &) = delete;
  RetentionTask &operator=(const RetentionTask &) = delete;

private:
  void runOnce();

  SharedDatabase &m_database;
  const ServerConfig &m_config;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_stopping = false;
  std::thread m_thread;
};

} // namespace coffermaster::server
