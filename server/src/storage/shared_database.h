#pragma once
// The one database connection that request threads share. SQLite serialises access to a
// connection anyway; holding our own mutex across a whole unit of work additionally keeps a
// transaction and the statements inside it together.
//
//   auto count = shared.use([](Database &db) { return countAccounts(db); });

#include <mutex>
#include <utility>

#include "storage/database.h"

namespace coffermaster::server {

class SharedDatabase {
public:
  explicit SharedDatabase(Database db) : m_db(std::move(db)) {}

  template <class Work> decltype(auto) use(Work &&work) {
    std::lock_guard lock(m_mutex);
    return std::forward<Work>(work)(m_db);
  }

private:
  std::mutex m_mutex;
  Database m_db;
};

} // namespace coffermaster::server
