#pragma once
// Starts the server from its options and serves until SIGINT or SIGTERM.

#include "cli/serve_options.h"

namespace coffermaster::server {

/// Blocks SIGINT and SIGTERM in the calling thread; call before any other thread exists so that
/// only the server's own signal thread receives them.
void blockStopSignals();

/// The process exit code: 0 after a clean stop, 1 when the server could not start.
int serve(const ServeOptions &options);

} // namespace coffermaster::server
