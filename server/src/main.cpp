/*
 * Parses the arguments after the program name, then prints usage (exit 0), reports a bad command
 * line (exit 2), runs the migration, or serves, returning that command's status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/migrate_command.h"
#include "app/server_app.h"
#include "cli/serve_options.h"

int main(int argc, char **argv) {
  using namespace coffermaster::server;
  blockStopSignals();

  const std::vector<std::string> args(argv + 1, argv + argc);
  const CommandLine commandLine = parseCommandLine(args);
  switch (commandLine.action) {
  case CommandLine::Action::Help:
    std::cout << usageText();
    return 0;
  case CommandLine::Action::Fail:
    std::cerr << "coffermaster-server: " << commandLine.error << '\n';
    return 2;
  case CommandLine::Action::Migrate:
    return migrateToPostgres(commandLine.migrate);
  case CommandLine::Action::Serve:
    break;
  }
  return serve(commandLine.options);
}
