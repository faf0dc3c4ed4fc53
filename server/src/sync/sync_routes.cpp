/*
 * Registers GET /sync for signed-in users. The since query, defaulting to 0, is parsed strictly,
 * and the answer is assembled inside one database read and sent as already serialised text.
 */
#include "sync/sync_routes.h"

#include <charconv>

#include "http/api_routes.h"
#include "storage/shared_database.h"
#include "sync/sync_assembly.h"
#include "validation/validation_errors.h"

namespace coffermaster::server {

namespace {

std::optional<std::int64_t> parseCursor(const std::string &text) {
  std::int64_t value = -1;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Accepts only a whole non-negative decimal that fills the text; "", "12a", "+3", "-3" and
  // values beyond 64 bits give nullopt.
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

} // namespace

void registerSyncRoutes(ApiRoutes &api) {
  ServerContext &context = api.context();
  api.get("/sync", Access::SignedIn, [&context](ApiRequest &request) -> Reply {
    const auto since = parseCursor(request.query("since").value_or("0"));
    if (!since) return fieldError("since", "integer", nlohmann::json::array(), "must be a revision");
    auto answer = context.database.read([&](Database &db) { return assembleSync(db, request.me().userId, *since); });
    // A stale cursor comes back as an error value inside the answer, not as an exception, and
    // becomes the reply here.
    if (answer.error) return *answer.error;
    return Reply::serialized(std::move(answer.body));
  });
}

} // namespace coffermaster::server
