#pragma once
// What a failed server request means to a user or a script: a stable code and one sentence. The
// codes are the program's exit codes' names (see commands/exit_codes.h):
//   no answer at all          -> unreachable
//   401                       -> not_signed_in (the session has ended)
//   anything else             -> failed, with the server's message and code

#include <exception>
#include <string>

namespace coffermaster::cli {

struct FailureDescription {
  std::string code;
  std::string message;
};

/// For ApiError and NetworkError; any other exception is rethrown.
FailureDescription describeServerFailure(const std::exception_ptr &failure, const std::string &server);

} // namespace coffermaster::cli
