/*
 * Answers the two reading requests, list and get, from an opened Vault, building every reply as
 * SecretJson so titles, names and records stay in locked memory. answerVaultRequest picks the
 * handler by "op" and turns any JSON type error into a usage answer. listAnswer narrows
 * vault.entries() first by one collection and then by a search; getAnswer resolves exactly one
 * entry and opens its whole record. Both build rows with listRow, which gives a damaged item only
 * what needs nothing opened, and fail through errorAnswer, whose shape ambiguous extends with the
 * candidates.
 */
#include "vault/vault_answers.h"

#include <algorithm>

#include "crypto/crypto_error.h"
#include "totp/totp_code.h"
#include "vault/entry_lookup.h"
#include "vault/entry_search.h"

namespace coffermaster::cli {

namespace {

// Looks the owner up on each call; an item whose collection is not held gets an empty name instead
// of failing the row.
SecretString collectionNameOf(const Vault &vault, const VaultItem &item) {
  const VaultCollection *owner = vault.collection(item.collectionId);
  return owner ? owner->name : SecretString();
}

SecretJson textList(const SecretVector<SecretString> &texts) {
  SecretJson list = SecretJson::array();
  for (const auto &text : texts) list.push_back(text);
  return list;
}

// Relies on VaultItem holding exactly one of listing and damage: without a listing, damage is read
// directly, and the row carries the reason and the server's updated_at, since the record's own
// time is sealed.
SecretJson listRow(const Vault &vault, const VaultItem &item) {
  SecretJson row = SecretJson::object();
  row["id"] = secretString(item.id);
  row["collection_id"] = secretString(item.collectionId);
  row["collection"] = collectionNameOf(vault, item);
  if (!item.listing) {
    row["state"] = "damaged";
    row["reason"] = secretString(cryptoErrorName(*item.damage));
    row["updated_at"] = secretString(item.serverUpdatedAt);
    return row;
  }
  const EntryListing &listing = *item.listing;
  row["state"] = "ok";
  row["type"] = listing.type;
  row["title"] = listing.title;
  // A missing user name becomes JSON null, so every ok row has the same set of keys.
  row["username"] = listing.username ? SecretJson(*listing.username) : SecretJson(nullptr);
  row["urls"] = textList(listing.urls);
  row["tags"] = textList(listing.tags);
  row["has_totp"] = listing.hasTotp;
  row["updated_at"] = listing.updatedAt;
  return row;
}

SecretJson matchesOf(const Vault &vault, const std::vector<const VaultItem *> &items) {
  SecretJson rows = SecretJson::array();
  for (const VaultItem *item : items) rows.push_back(listRow(vault, *item));
  return rows;
}

SecretJson ambiguous(std::string_view what, SecretJson matches) {
  SecretJson answer = errorAnswer("ambiguous", what);
  answer["error"]["matches"] = std::move(matches);
  return answer;
}

// The collection filter runs before the search, so a search only opens records of the chosen
// collection; without a search the newest-first order of entries() is kept.
SecretJson listAnswer(const Vault &vault, const SecretJson &request) {
  std::vector<const VaultItem *> items = vault.entries();
  if (request.contains("collection")) {
    const auto &reference = request["collection"].get_ref<const SecretString &>();
    // Zero matches answer not_found and several answer ambiguous, listing each candidate's id and
    // name so the caller can name one by its id.
    const auto found = findCollections(vault, view(reference));
    if (found.empty()) return errorAnswer("not_found", "No collection is named \"" + std::string(view(reference)) + "\".");
    if (found.size() > 1) {
      SecretJson matches = SecretJson::array();
      for (const VaultCollection *collection : found) matches.push_back({{"id", secretString(collection->id)}, {"name", collection->name}});
      return ambiguous("Several collections are named \"" + std::string(view(reference)) + "\"; name one by its id.", std::move(matches));
    }
    std::erase_if(items, [&](const VaultItem *item) { return item->collectionId != found.front()->id; });
  }
  if (request.contains("search")) {
    const SearchQuery query = parseSearchQuery(view(request["search"].get_ref<const SecretString &>()));
    std::vector<std::pair<int, const VaultItem *>> hits;
    for (const VaultItem *item : items) {
      // searchRank needs the opened record, so damaged items are skipped and a search never
      // returns them.
      if (!item->listing) continue;
      try {
        const auto rank = searchRank(query, vault.openRecord(*item), view(collectionNameOf(vault, *item)));
        if (rank) hits.emplace_back(*rank, item);
      } catch (const CryptoError &) {
        // listed as opened a moment ago; a record that no longer opens simply does not match
      }
    }
    // Highest rank first; stable_sort keeps the entries() order among equal ranks, so two hits of
    // rank 3 stay newest first.
    std::stable_sort(hits.begin(), hits.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    items.clear();
    for (const auto &[rank, item] : hits) items.push_back(item);
  }
  SecretJson answer = SecretJson::object();
  answer["entries"] = matchesOf(vault, items);
  return answer;
}

// Everything is resolved before anything is opened: zero matches is not_found, several is
// ambiguous with their list rows, and a damaged match carries its reason both in the message and
// as its own member.
SecretJson getAnswer(const Vault &vault, const SecretJson &request, std::int64_t nowMillis) {
  const auto &reference = request.at("entry").get_ref<const SecretString &>();
  const auto found = findEntries(vault, view(reference));
  if (found.empty()) return errorAnswer("not_found", "No entry has the id or title \"" + std::string(view(reference)) + "\".");
  if (found.size() > 1) {
    return ambiguous("Several entries are titled \"" + std::string(view(reference)) + "\"; name one by its id.", matchesOf(vault, found));
  }
  const VaultItem &item = *found.front();
  if (item.damage) {
    SecretJson answer = errorAnswer("damaged", "The entry " + item.id + " cannot be opened (" + std::string(cryptoErrorName(*item.damage)) + ").");
    answer["error"]["reason"] = secretString(cryptoErrorName(*item.damage));
    return answer;
  }
  SecretJson entry = SecretJson::object();
  entry["id"] = secretString(item.id);
  entry["collection_id"] = secretString(item.collectionId);
  entry["collection"] = collectionNameOf(vault, item);
  entry["revision"] = item.revision;
  // A CryptoError thrown here is caught neither in this function nor in answerVaultRequest, which
  // only catches JSON exceptions, so it reaches the caller.
  entry["record"] = vault.openRecord(item);
  // A code is computed only when the record's totp member is an object; nowMillis is passed in
  // rather than read here, so code and seconds_remaining depend only on the caller's clock.
  if (const SecretJson &totp = entry["record"]["totp"]; totp.is_object()) {
    const TotpCode code = computeTotp(totpSecretOf(totp), nowMillis);
    entry["totp_code"] = {{"code", secretString(code.code)}, {"seconds_remaining", code.secondsRemaining}};
  }
  SecretJson answer = SecretJson::object();
  answer["entry"] = std::move(entry);
  return answer;
}

} // namespace

SecretJson errorAnswer(std::string_view code, std::string_view message) {
  SecretJson answer = SecretJson::object();
  answer["error"] = {{"code", secretString(code)}, {"message", secretString(message)}};
  return answer;
}

SecretJson answerVaultRequest(const Vault &vault, const SecretJson &request, std::int64_t nowMillis) {
  // A missing op reads as an empty string and falls through to usage; a get also needs a string
  // entry before getAnswer runs, and any later type mismatch, such as a collection that is not a
  // string, lands in the catch and gives the same usage answer.
  const auto op = request.value("op", SecretString());
  try {
    if (op == "list") return listAnswer(vault, request);
    if (op == "get" && request.contains("entry") && request["entry"].is_string()) return getAnswer(vault, request, nowMillis);
  } catch (const SecretJson::exception &) {
    // A request with members of the wrong type; the program itself never sends one.
  }
  return errorAnswer("usage", "This request is not understood.");
}

} // namespace coffermaster::cli
