#pragma once

#include <string_view>

namespace coffermaster::cli {

/// What --help prints: the commands, their options, the files, and the exit codes.
std::string_view helpText();

} // namespace coffermaster::cli
