/*
 * Resolves a command's reference to entries or collections: an exact id wins outright, otherwise
 * byName compares titles or names first exactly and then after foldForSearch. Candidates without a
 * usable name, that is entries whose listing could not be opened or collections not in the Ok
 * state, take no part in name matching.
 */
#include "vault/entry_lookup.h"

#include <algorithm>

#include "text/unicode.h"

namespace coffermaster::cli {

namespace {

/// Exact matches if there are any, else the matches after folding.
template <class Candidate, class NameOf>
std::vector<const Candidate *> byName(const std::vector<const Candidate *> &candidates, std::string_view reference, NameOf nameOf) {
  std::vector<const Candidate *> exact;
  for (const Candidate *candidate : candidates) {
    if (const auto name = nameOf(*candidate); name && *name == reference) exact.push_back(candidate);
  }
  // Folded matching is tried only when no exact title exists, so with both "GitHub" and "github"
  // present, "github" finds just the second.
  if (!exact.empty()) return exact;
  const SecretString folded = foldForSearch(reference);
  std::vector<const Candidate *> loose;
  for (const Candidate *candidate : candidates) {
    if (const auto name = nameOf(*candidate); name && foldForSearch(*name) == folded) loose.push_back(candidate);
  }
  return loose;
}

} // namespace

std::vector<const VaultItem *> findEntries(const Vault &vault, std::string_view reference) {
  // A reference that is some item's id returns that item alone, even if other titles equal it.
  if (const VaultItem *byId = vault.item(std::string(reference))) return {byId};
  std::vector<const VaultItem *> candidates;
  candidates.reserve(vault.items().size());
  for (const auto &[id, item] : vault.items()) candidates.push_back(&item);
  auto found = byName(candidates, reference, [](const VaultItem &item) -> std::optional<std::string_view> {
    if (!item.listing) return std::nullopt;
    return view(item.listing->title);
  });
  // Vault::listsBefore puts the most recently changed first, ties broken by id.
  std::sort(found.begin(), found.end(), Vault::listsBefore); // several matches are listed in the list's order
  return found;
}

std::vector<const VaultCollection *> findCollections(const Vault &vault, std::string_view reference) {
  if (const VaultCollection *byId = vault.collection(std::string(reference))) return {byId};
  std::vector<const VaultCollection *> candidates;
  for (const auto &[id, collection] : vault.collections()) candidates.push_back(&collection);
  return byName(candidates, reference, [](const VaultCollection &collection) -> std::optional<std::string_view> {
    if (collection.kind != CollectionKind::Ok) return std::nullopt;
    return view(collection.name);
  });
}

} // namespace coffermaster::cli
