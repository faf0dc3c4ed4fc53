/*
 * Holds the one usage text that --help prints: a synopsis of every command, what each does, where
 * the session token and the agent socket live, and the exit codes. The text is a raw string
 * literal with static storage, so the returned view stays valid for the whole run and nothing is
 * built at call time. It is kept in step by hand with the names, numbers and limits the commands
 * actually check.
 */
#include "commands/help_text.h"

namespace coffermaster::cli {

// Several values are written here as literals and must match the code. The exit code table repeats
// ExitCode 0 to 10, plus the 126/127 that runCommand throws when execvp fails. The --timeout
// default of 10 and maximum of 1440 match kDefaultUnlockMinutes and kMaxUnlockMinutes (24 * 60).
// The names after --field match kEntryFieldNames. Nothing checks these against each other, so
// changing any one of them means changing this text too.
std::string_view helpText() {
  return R"(coffermaster-cli: read your Coffermaster vault from a terminal or a script.

Usage:
  coffermaster-cli login --server URL --email ADDRESS [--password-stdin]
  coffermaster-cli logout
  coffermaster-cli status [--json]
  coffermaster-cli unlock [--timeout MINUTES] [--password-stdin]
  coffermaster-cli lock
  coffermaster-cli list [--collection NAME] [--search TEXT] [--json] [--password-stdin]
  coffermaster-cli get ENTRY [--field username|password|totp|notes|url] [--json] [--password-stdin]
  coffermaster-cli totp ENTRY [--json] [--password-stdin]
  coffermaster-cli run --env NAME=ENTRY:FIELD [--env ...] [--password-stdin] -- COMMAND [ARGS...]

Commands:
  login    Sign in. The master password is asked for on the terminal without echo, or read as
           the first line of standard input with --password-stdin. URL is https://..., or
           http:// to this machine only.
  logout   Sign out at the server, end the agent and forget the session.
  status   Show the server, the account, and whether an agent holds the keys.
  unlock   Start an agent that keeps the vault open for MINUTES (default 10, at most 1440) in
           locked memory, so that the other commands need no password meanwhile.
  lock     End the agent now; it wipes the keys.
  list     List the entries, newest change first: of one collection (by name or id), or those
           that match TEXT (words must all be found; #tag requires a tag).
  get      Show an entry, or only one field of it. ENTRY is an entry's id or its title; when
           several entries have that title they are listed and nothing is shown.
  totp     Show the entry's current one-time code and the seconds it stays valid.
  run      Run COMMAND (directly, without a shell) with entry fields in environment variables,
           e.g. --env DB_PASSWORD=Database:password. Secrets are never put on a command line.

Without an agent every reading command derives the keys from the master password itself and
forgets them when it ends; nothing but the session token is ever written to disk.
--json prints the answer (or the error, on standard error) as JSON.

Files:
  $XDG_CONFIG_HOME/coffermaster/cli-session.json   the session token (mode 0600)
  $XDG_RUNTIME_DIR/coffermaster/agent.sock         the agent's socket (mode 0600, this user only)

Exit codes:
  0   success
  1   any other failure (the server refused, an answer was not valid, ...)
  2   wrong usage
  3   not signed in, or the session has ended
  4   wrong master password (or, at login, wrong e-mail address)
  5   no entry (or collection) with that id or title
  6   several entries (or collections) have that title; they are listed
  7   the server cannot be reached
  8   the entry is damaged and cannot be opened
  9   the entry has no value in that field
  10  locked: no agent runs and there is no terminal to ask for the password
  run ends with the command's own exit status; 127 when it is not found, 126 when it cannot run.
)";
}

} // namespace coffermaster::cli
