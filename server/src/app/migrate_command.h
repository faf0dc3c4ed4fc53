#pragma once
// `coffermaster-server migrate --from <SQLite file> --to <postgresql:// address>`: moves a
// server's data into PostgreSQL, prints what it copied and what the new servers need.

#include "cli/serve_options.h"

namespace coffermaster::server {

/// The process exit code: 0 when everything was copied, 1 otherwise (nothing was written then).
int migrateToPostgres(const MigrateOptions &options);

} // namespace coffermaster::server
