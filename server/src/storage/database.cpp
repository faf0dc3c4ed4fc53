/*
 * Forwards Statement calls to the backend. A Transaction begins in its constructor and rolls back
 * in its destructor unless commit() succeeded.
 */
#include "storage/database.h"

namespace coffermaster::server {

Statement &Statement::bind(int index, std::int64_t value) {
  m_backend->bindInt(index, value);
  return *this;
}

Statement &Statement::bind(int index, std::string_view value) {
  m_backend->bindText(index, value);
  return *this;
}

Statement &Statement::bindNull(int index) {
  m_backend->bindNull(index);
  return *this;
}

Statement &Statement::bindBlob(int index, std::string_view bytes) {
  m_backend->bindBlob(index, bytes);
  return *this;
}

Statement &Statement::bindOptional(int index, const std::optional<std::string> &value) {
  // An absent value binds null. A present one goes through the string_view overload as text.
  return value ? bind(index, std::string_view(*value)) : bindNull(index);
}

// Steps until no row is left, so a statement that does yield rows also runs to its end.
void Statement::run() {
  while (step()) {
  }
}

std::optional<std::string> Statement::columnOptionalText(int index) const {
  if (columnIsNull(index)) return std::nullopt;
  return columnText(index);
}

Transaction::Transaction(Database &db, TransactionKind kind) : m_db(db) { m_db.m_backend->begin(kind); }

Transaction::~Transaction() {
  if (!m_open) return;
  try {
    m_db.m_backend->rollback();
  } catch (const DatabaseError &) {
    // A failed rollback leaves the database to roll back when the connection closes.
  }
}

void Transaction::commit() {
  // m_open is cleared only after the backend's commit returns. If commit throws, the destructor
  // still attempts a rollback.
  m_db.m_backend->commit();
  m_open = false;
}

} // namespace coffermaster::server
