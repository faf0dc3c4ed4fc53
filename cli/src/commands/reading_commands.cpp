// list, get, totp and run: the commands that read the vault.

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "commands/commands.h"
#include "commands/entry_fields.h"
#include "commands/output.h"
#include "commands/vault_access.h"

namespace coffermaster::cli {

namespace {

// Only the "entry" member of the answer is kept. It is moved out, and the rest of the answer is
// dropped.
SecretJson entryAnswer(VaultAccess &vault, std::string_view reference) {
  SecretJson answer = vault.ask({{"op", "get"}, {"entry", secretString(reference)}});
  return std::move(answer["entry"]);
}

} // namespace

// The collection and search filters are sent only when given. With no entries, "No entries." is
// printed, or an empty array under --json.
ExitCode listCommand(const CliEnvironment &environment, const ParsedCommand &command) {
  VaultAccess vault(environment, requireSession(environment), command.flag("password-stdin"));
  SecretJson request = {{"op", "list"}};
  if (const auto collection = command.value("collection")) request["collection"] = secretString(*collection);
  if (const auto search = command.value("search")) request["search"] = secretString(*search);
  const SecretJson answer = vault.ask(std::move(request));
  if (command.flag("json")) printJson(environment.out, answer["entries"]);
  else if (answer["entries"].empty()) environment.out << "No entries.\n";
  else printEntryTable(environment.out, answer["entries"]);
  return ExitCode::Success;
}

ExitCode getCommand(const CliEnvironment &environment, const ParsedCommand &command) {
  const auto field = command.value("field");
  // The field name is checked before a session or a password is needed, so a misspelt field fails
  // with Usage without any prompt.
  if (field && !isEntryField(*field)) {
    throw CliFailure(ExitCode::Usage, "--field takes one of " + std::string(kEntryFieldNames) + ".");
  }
  VaultAccess vault(environment, requireSession(environment), command.flag("password-stdin"));
  const SecretJson entry = entryAnswer(vault, command.positionals.front());
  if (!field) {
    if (command.flag("json")) printJson(environment.out, entry);
    else printEntry(environment.out, entry);
    return ExitCode::Success;
  }
  // Throws NoValue when the entry has nothing in that field, so nothing is printed then.
  const SecretString text = entryFieldText(entry, *field);
  if (command.flag("json")) {
    SecretJson value = {{"id", entry["id"]}, {"field", secretString(*field)}, {"value", text}};
    // For url, the JSON value is the array of websites instead of one-per-line text. For totp, the
    // seconds left are added.
    if (*field == "url") value["value"] = entry["record"]["urls"];
    if (*field == "totp") value["seconds_remaining"] = entry["totp_code"]["seconds_remaining"];
    printJson(environment.out, value);
  } else {
    environment.out << view(text) << '\n';
  }
  return ExitCode::Success;
}

ExitCode totpCommand(const CliEnvironment &environment, const ParsedCommand &command) {
  VaultAccess vault(environment, requireSession(environment), command.flag("password-stdin"));
  const SecretJson entry = entryAnswer(vault, command.positionals.front());
  // Throws NoValue before totp_code is read, so an entry without a code never reaches the seconds
  // lookup.
  const SecretString code = entryFieldText(entry, "totp");
  const auto seconds = entry["totp_code"]["seconds_remaining"].get<int>();
  if (command.flag("json")) {
    const auto &totp = entry["record"]["totp"];
    printJson(environment.out, {{"id", entry["id"]},
                                {"code", code},
                                {"seconds_remaining", seconds},
                                {"period", totp["period"]},
                                {"digits", totp["digits"]},
                                {"algorithm", totp["algorithm"]}});
  } else {
    environment.out << view(code) << "  (" << seconds << " s left)\n";
  }
  return ExitCode::Success;
}

void runCommand(const CliEnvironment &environment, const ParsedCommand &command) {
  std::vector<EnvironmentBinding> bindings;
  // Every binding is parsed before the vault is opened, so a malformed --env fails with Usage and
  // no password is asked for.
  for (const auto &argument : command.values("env")) bindings.push_back(parseEnvironmentBinding(argument));
  if (bindings.empty()) throw CliFailure(ExitCode::Usage, "run needs at least one --env NAME=ENTRY:FIELD.");
  // Every value is found before anything starts: a command never runs with half its secrets.
  VaultAccess vault(environment, requireSession(environment), command.flag("password-stdin"));
  std::vector<std::pair<std::string, SecretString>> values;
  // Each binding makes its own request, so two bindings on one entry fetch it twice. Any failure
  // throws before a single variable is set.
  for (const auto &binding : bindings) values.emplace_back(binding.name, entryFieldText(entryAnswer(vault, binding.entry), binding.field));
  for (auto &[name, value] : values) {
    // setenv copies the value; the copy leaves with this process image at exec.
    if (::setenv(name.c_str(), value.c_str(), 1) != 0) throw CliFailure(ExitCode::Failed, "Cannot set " + name + ".");
  }
  values.clear();
  // execvp replaces the process image, so anything still buffered in these streams would be lost
  // unless flushed now.
  environment.out.flush();
  environment.err.flush();
  std::vector<char *> arguments;
  // execvp takes char * const *, hence the const_cast. The vector is ended by nullptr, as exec
  // requires.
  for (const auto &argument : command.command) arguments.push_back(const_cast<char *>(argument.c_str()));
  arguments.push_back(nullptr);
  ::execvp(arguments.front(), arguments.data());
  // execvp returns only on failure, with the reason in errno.
  const int failure = errno;
  // 127 when the command is not found, 126 for any other failure such as a missing execute
  // permission. Neither is an ExitCode enumerator, so exitCodeName reports both as "failed".
  throw CliFailure(static_cast<ExitCode>(failure == ENOENT ? 127 : 126),
                   "Cannot run " + command.command.front() + ": " + std::strerror(failure));
}

} // namespace coffermaster::cli
