/*
 * Handles invitation codes, a second way to an invitation's token besides its mailed link.
 * Requesting a code upserts one row per address in invitation_codes. That row holds a keyed hash
 * of a random six-digit code, five attempts and a fifteen-minute expiry, and the mail is queued
 * only when an open invitation exists. Verifying reads that row and either spends an attempt or
 * deletes it. It counts wrong codes on the invitations themselves, and for a correct code it adds
 * and returns a further token of the newest open invitation.
 */
#include "invitations/invitation_code_routes.h"

#include <algorithm>
#include <cstdio>

#include <sodium.h>

#include "app/server_config.h"
#include "auth/server_secret.h"
#include "http/api_routes.h"
#include "invitations/invitation_mail.h"
#include "invitations/invitation_store.h"
#include "mail/mail_queue.h"
#include "ratelimit/rate_limiter.h"
#include "storage/shared_database.h"
#include "util/time_text.h"
#include "validation/body_reader.h"

namespace coffermaster::server {

using nlohmann::json;

namespace {

constexpr int kCodeValidMinutes = 15;
constexpr std::int64_t kCodeAttempts = 5;
constexpr char kFamily[] = "invitation_code";

std::string codeHash(const ServerSecret &secret, const std::string &email, const std::string &code) {
  // The address is bound into the hash, so the same code stored for two addresses gives two
  // different hashes.
  return secret.keyedHash("invitation-code", email + '\n' + code);
}

std::string newCode() {
  char digits[8];
  // randombytes_uniform gives 0 to 999999 without modulo bias, and %06u pads the result, e.g. 4217
  // becomes 004217; eight bytes hold the six digits and the terminator.
  std::snprintf(digits, sizeof digits, "%06u", static_cast<unsigned>(randombytes_uniform(1000000)));
  return digits;
}

ApiError codeInvalid() {
  return ApiError{400, "invitation_code_invalid", "The code is invalid or has expired.", nullptr};
}

bool isSixDigits(const std::string &code) {
  return code.size() == 6 && std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

void registerInvitationCodeRoutes(ApiRoutes &api) {
  ServerContext &context = api.context();

  api.post("/invitation-codes", Access::Public, [&context](ApiRequest &request) -> Reply {
    ValidationErrors errors;
    BodyReader body(request.body, errors);
    const auto email = body.email("email");
    if (!errors.empty()) return errors.toApiError();
    const std::int64_t now = nowMillis();
    // The limit is checked per address before any database work, so refused requests touch no
    // table.
    if (auto wait = context.limiter.emailAttempt(kFamily, *email, now)) return rateLimited(*wait);

    const auto code = context.database.use([&](Database &db) -> std::optional<std::string> {
      Transaction tx(db);
      // Without an open invitation nothing is stored and no mail is queued, yet the caller still
      // gets the same 202 below.
      if (!newestOpenInvitation(db, *email, now)) return std::nullopt;
      std::string fresh = newCode();
      // One row per address: the upsert replaces an earlier code and restarts its five attempts
      // and its expiry, e.g. now plus 900000 ms.
      db.prepare(
            "INSERT INTO invitation_codes(email, code_hash, attempts_left, expires_at) VALUES (?, ?, ?, ?) "
            "ON CONFLICT(email) DO UPDATE SET code_hash = excluded.code_hash, "
            "attempts_left = excluded.attempts_left, expires_at = excluded.expires_at")
          .bind(1, *email)
          .bindBlob(2, codeHash(context.secret, *email, fresh))
          .bind(3, kCodeAttempts)
          .bind(4, now + kCodeValidMinutes * 60 * 1000)
          .run();
      tx.commit();
      return fresh;
    });
    // Queued, so that the answer takes as long with a mail as without one.
    if (code) context.mailQueue.post(invitationCodeMail(*email, *code, kCodeValidMinutes));
    return Reply(json{{"valid_minutes", kCodeValidMinutes}}, 202);
  }, RouteLimits{0, kFamily});

  api.post("/invitation-codes/verify", Access::Public, [&context](ApiRequest &request) -> Reply {
    ValidationErrors errors;
    BodyReader body(request.body, errors);
    const auto email = body.email("email");
    const auto code = body.text("code", 1, 16);
    if (!errors.empty()) return errors.toApiError();
    const std::int64_t now = nowMillis();
    if (auto wait = context.limiter.emailAttempt(kFamily, *email, now)) return rateLimited(*wait);

    return context.database.use([&](Database &db) -> Reply {
      Transaction tx(db);
      auto row = db.prepare("SELECT code_hash, attempts_left, expires_at FROM invitation_codes WHERE email = ?");
      row.bind(1, *email);
      if (!row.step()) return codeInvalid();
      const std::string stored = row.columnBlob(0);
      const std::int64_t attemptsLeft = row.columnInt(1);
      const bool expired = row.columnInt(2) <= now;
      // Only six ASCII digits are hashed and compared; any other text that the 1 to 16 character
      // limit lets through is simply wrong.
      const bool correct = isSixDigits(*code) && equalInConstantTime(stored, codeHash(context.secret, *email, *code));
      // The row is deleted when the code is correct, expired or on its last try, so with five
      // attempts the fifth wrong code deletes it; each earlier wrong code decrements
      // attempts_left.
      if (expired || attemptsLeft <= 1 || correct) {
        db.prepare("DELETE FROM invitation_codes WHERE email = ?").bind(1, *email).run();
      } else {
        db.prepare("UPDATE invitation_codes SET attempts_left = attempts_left - 1 WHERE email = ?").bind(1, *email).run();
      }
      // Fresh codes bring fresh tries, but the invitation keeps count of every wrong one.
      if (!expired && !correct) countWrongInvitationCode(db, *email, now);
      // A correct code can still lead nowhere when the invitation has meanwhile been withdrawn,
      // has expired or has used up its wrong codes.
      const auto invitation = correct && !expired ? newestOpenInvitation(db, *email, now) : std::nullopt;
      if (!invitation) {
        tx.commit(); // the spent attempt counts
        return codeInvalid();
      }
      const std::string token = addInvitationToken(db, context.secret, invitation->id);
      tx.commit();
      return json{{"token", token}};
    });
  }, RouteLimits{0, kFamily});
}

} // namespace coffermaster::server
