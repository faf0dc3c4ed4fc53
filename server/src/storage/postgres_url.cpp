/*
 * Rejects a PostgreSQL address that lacks the scheme, that libpq cannot parse, or that carries a
 * password when it is given on the command line.
 */
#include "storage/postgres_url.h"

#include <memory>

#include <libpq-fe.h>

namespace coffermaster::server {

std::optional<std::string> postgresUrlProblem(const std::string &url, bool onCommandLine) {
  if (!url.starts_with("postgresql://") && !url.starts_with("postgres://")) {
    return "the database must be a postgresql:// address";
  }
  // When parsing fails, libpq returns null and may set `error`, whose text is freed without being
  // used.
  char *error = nullptr;
  std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(PQconninfoParse(url.c_str(), &error),
                                                                       &PQconninfoFree);
  if (error) PQfreemem(error); // it may quote the address
  if (!options) return "the database address is not a valid postgresql:// address";
  // The options array ends at the entry whose keyword is null.
  for (const PQconninfoOption *option = options.get(); option->keyword; ++option) {
    const bool set = option->val && *option->val;
    if (onCommandLine && set && std::string_view(option->keyword) == "password") {
      return "the database password does not belong on the command line, where every local user can read it: "
             "put it into the configuration file's \"database\", ~/.pgpass or PGPASSWORD";
    }
  }
  return std::nullopt;
}

} // namespace coffermaster::server
