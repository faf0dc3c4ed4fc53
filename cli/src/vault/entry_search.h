#pragma once
// `list --search`: the page's query language over the opened vault. Words are terms that must all
// be found (after folding) in the title, tags, user name, websites, collection name or notes; a
// word beginning with "#" is a tag the entry must carry. The rank is the best field weight of the
// terms (title 100, tags 60, user name and websites 40, collection 20, notes 10; 60 for tags only).
//
//   SearchQuery query = parseSearchQuery("#work mail");
//   std::optional<int> rank = searchRank(query, record, "Privat");   // nullopt: no match

#include <optional>
#include <string_view>

#include "secure/secure_memory.h"
#include "vault/vault.h"

namespace coffermaster::cli {

struct SearchQuery {
  SecretVector<SecretString> tags;
  SecretVector<SecretString> terms;
  bool empty() const { return tags.empty() && terms.empty(); }
};

SearchQuery parseSearchQuery(std::string_view text);

/// The rank of an entry record for the query, or nullopt when it does not match.
std::optional<int> searchRank(const SearchQuery &query, const SecretJson &record, std::string_view collectionName);

} // namespace coffermaster::cli
