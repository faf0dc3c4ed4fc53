/*
 * Applies retention once in the constructor, then hourly on its own thread; the destructor sets
 * m_stopping under the mutex and notifies, so the thread stops without waiting out the hour.
 */
#include "app/retention_task.h"

#include <chrono>
#include <iostream>

#include "storage/shared_database.h"
#include "util/time_text.h"
#include "vault/retention.h"

namespace coffermaster::server {

RetentionTask::RetentionTask(SharedDatabase &database, const ServerConfig &config)
    : m_database(database), m_config(config) {
  runOnce();
  m_thread = std::thread([this] {
    std::unique_lock lock(m_mutex);
    // With the predicate, wait_for returns true only once m_stopping is set; a timeout returns
    // false and runs a pass, with the lock released meanwhile.
    while (!m_wake.wait_for(lock, std::chrono::hours(1), [this] { return m_stopping; })) {
      lock.unlock();
      runOnce();
      lock.lock();
    }
  });
}

RetentionTask::~RetentionTask() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  m_thread.join();
}

void RetentionTask::runOnce() {
  try {
    m_database.use([this](Database &db) { applyRetention(db, m_config, nowMillis()); });
  } catch (const DatabaseError &e) {
    // The next pass tries again; serving goes on meanwhile.
    std::cerr << (std::string("retention pass failed: ") + e.what() + '\n');
  }
}

} // namespace coffermaster::server
