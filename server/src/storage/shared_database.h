#pragma once
// The database connections that request threads share. SQLite: one connection, whose hold
// covers a whole unit of work, so that a transaction and the statements inside it stay together.
// PostgreSQL: a pool of connections opened on demand; each unit of work has one to itself, and
// writers are serialised by the database (see TransactionKind::Write), also across processes.
// A connection that was lost is dropped and replaced by a fresh one when next needed.
//
//   auto count = shared.use([](Database &db) { return countAccounts(db); });
//   auto answer = shared.read([](Database &db) { return assembleSync(db, userId, since); });

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "storage/database.h"

namespace coffermaster::server {

class SharedDatabase {
public:
  /// One connection for every request.
  explicit SharedDatabase(Database db);
  /// `first` and up to `size - 1` more connections that `open` makes when requests need them.
  SharedDatabase(Database first, std::function<Database()> open, std::size_t size);

  template <class Work> decltype(auto) use(Work &&work) {
    Lease lease(*this);
    return std::forward<Work>(work)(lease.db());
  }

  /// A unit of work that only reads, all of it from one committed state.
  template <class Work> decltype(auto) read(Work &&work) {
    Lease lease(*this);
    Transaction snapshot(lease.db(), TransactionKind::Snapshot);
    return std::forward<Work>(work)(lease.db());
  }

  DatabaseKind kind() const { return m_kind; }

private:
  class Lease {
  public:
    explicit Lease(SharedDatabase &pool) : m_pool(pool), m_db(pool.acquire()) {}
    ~Lease() { m_pool.release(std::move(m_db)); }
    Lease(const Lease &) = delete;
    Lease &operator=(const Lease &) = delete;
    Database &db() { return *m_db; }

  private:
    SharedDatabase &m_pool;
    std::unique_ptr<Database> m_db;
  };

  std::unique_ptr<Database> acquire();
  void release(std::unique_ptr<Database> db);

  DatabaseKind m_kind;
  std::function<Database()> m_open;
  std::size_t m_size;
  std::mutex m_mutex;
  std::condition_variable m_returned;
  std::vector<std::unique_ptr<Database>> m_idle;
  std::size_t m_opened = 0;
};

} // namespace coffermaster::server
