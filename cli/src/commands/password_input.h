#pragma once
// The master password: from the terminal without echo (the controlling terminal, so it works
// while standard input is a pipe), or from standard input with --password-stdin (one line; the
// line break is not part of it). Nothing is trimmed: the password is taken as typed.

#include <optional>
#include <string>

#include "secure/secure_memory.h"

namespace coffermaster::cli {

/// The first line from the descriptor without its line break ("\n" or "\r\n"); nullopt at the end
/// of input. Read byte by byte, so nothing after the line is consumed (a command started by `run`
/// still gets the rest of standard input) and no buffer keeps a copy.
std::optional<SecretString> readPasswordLine(int fd);

/// Asks on the controlling terminal with echo off; nullopt when there is no terminal.
std::optional<SecretString> promptOnTerminal(const std::string &prompt);

} // namespace coffermaster::cli
