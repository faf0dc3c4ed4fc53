/*
 * Lends out database connections. acquire hands out an idle connection, or opens a new one while
 * fewer than m_size exist; release takes it back and wakes one waiter. m_opened counts the
 * connections that are lent out or idle, and m_mutex guards it.
 */
#include "storage/shared_database.h"

namespace coffermaster::server {

SharedDatabase::SharedDatabase(Database db) : SharedDatabase(std::move(db), nullptr, 1) {}

SharedDatabase::SharedDatabase(Database first, std::function<Database()> open, std::size_t size)
    : m_kind(first.kind()), m_open(std::move(open)), m_size(size < 1 ? 1 : size) {
  m_idle.push_back(std::make_unique<Database>(std::move(first)));
  m_opened = 1;
}

std::unique_ptr<Database> SharedDatabase::acquire() {
  std::unique_lock lock(m_mutex);
  m_returned.wait(lock, [this] { return !m_idle.empty() || (m_open && m_opened < m_size); });
  if (!m_idle.empty()) {
    auto db = std::move(m_idle.back());
    m_idle.pop_back();
    return db;
  }
  // Counting the connection before unlocking reserves its slot, so concurrent callers never open
  // more than m_size.
  ++m_opened;
  lock.unlock();
  try {
    return std::make_unique<Database>(m_open()); // connecting takes a while: not under the lock
  } catch (...) {
    lock.lock();
    --m_opened;
    m_returned.notify_one();
    throw;
  }
}

void SharedDatabase::release(std::unique_ptr<Database> db) {
  {
    std::lock_guard lock(m_mutex);
    // With no open function nothing could replace a connection, so even an unusable one is kept.
    if (db->usable() || !m_open) {
      m_idle.push_back(std::move(db));
    } else {
      --m_opened; // lost or left inside a transaction: closing it rolls back
    }
  }
  m_returned.notify_one();
}

} // namespace coffermaster::server
