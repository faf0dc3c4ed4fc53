#pragma once
// The outcome of `update_check` from what the feed answered: the result object for the page,
// or one of the two rejection codes, and the matching change to `Pending`.
//
//   {"state": "unconfigured"} | {"state": "up_to_date"}
//   {"state": "available", "info": {"version": "2.1.0", "notes": null, "date": "2025-03-01 9:30:00.0 +00:00:00"}}

#include <optional>

#include "command_table.h"
#include "feed_endpoint.h"
#include "http_outcome.h"
#include "pending_update.h"

namespace coffermaster::shell {

/// The answer when no fetch is needed (no feed in this build, or a refused address); nullopt
/// when the feed must be fetched.
std::optional<CommandResult> answerWithoutFetch(const FeedEndpoint &endpoint);

/// Concludes a check that started with `ticket` from the feed's answer. A failed check leaves
/// `pending` as it was.
CommandResult concludeUpdateCheck(const HttpOutcome &feed, const QString &runningVersion, const QString &target,
                                  Pending &pending, Pending::CheckTicket ticket);

} // namespace coffermaster::shell
