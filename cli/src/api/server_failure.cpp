/*
 * Maps a captured failure to a FailureDescription by rethrowing it and catching the two known
 * types; any other exception leaves the rethrow unchanged.
 */
#include "api/server_failure.h"

#include "api/api_client.h"
#include "api/http_client.h"

namespace coffermaster::cli {

FailureDescription describeServerFailure(const std::exception_ptr &failure, const std::string &server) {
  try {
    std::rethrow_exception(failure);
  } catch (const NetworkError &error) {
    return {"unreachable", "Cannot reach the server at " + server + " (" + error.what() + ")."};
  } catch (const ApiError &error) {
    // The status is checked before the code, so any 401 counts as an ended session whatever code
    // the server sent.
    if (error.status() == 401) {
      return {"not_signed_in", "The session has ended. Sign in again: coffermaster-cli login --server " + server + " --email ADDRESS"};
    }
    if (error.code() == "rate_limited") {
      // With retryAfter 30 the sentence reads "try again in 30 s."; without a value it reads "try
      // again later."
      const std::string wait = error.retryAfter() ? " in " + std::to_string(*error.retryAfter()) + " s" : " later";
      return {"failed", "Too many attempts; the server asks to try again" + wait + "."};
    }
    if (error.code() == "client_update_required") {
      return {"failed", "The server needs a newer version of coffermaster-cli."};
    }
    return {"failed", "The server answered: " + std::string(error.what()) + " (" + error.code() + "/" + std::to_string(error.status()) + ")"};
  }
}

} // namespace coffermaster::cli
