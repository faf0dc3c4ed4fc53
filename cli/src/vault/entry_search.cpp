/*
 * Implements list --search in two steps: parseSearchQuery splits the text once on JavaScript white
 * space into normalised tags and folded terms, and searchRank then scores each entry record
 * against that query. A record must carry every tag exactly and contain every term in some field,
 * else it gets no rank.
 */
#include "vault/entry_search.h"

#include <algorithm>
#include <array>

#include "text/unicode.h"

namespace coffermaster::cli {

namespace {

constexpr int kTagsOnlyRank = 60;

// Tags ["a", "b"] give "a b"; an empty list gives empty text.
SecretString joined(const SecretJson &texts, char separator) {
  SecretString result;
  for (const auto &text : texts) {
    if (!result.empty()) result.push_back(separator);
    result += text.get_ref<const SecretString &>();
  }
  return result;
}

} // namespace

SearchQuery parseSearchQuery(std::string_view text) {
  SearchQuery query;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size()) {
      const std::size_t blank = leadingJsWhitespace(text.substr(at));
      if (blank == 0) break;
      at += blank;
    }
    const std::size_t start = at;
    while (at < text.size() && leadingJsWhitespace(text.substr(at)) == 0) ++at;
    const std::string_view word = text.substr(start, at - start);
    // An empty word happens only when trailing white space has carried at to the end of the text.
    if (word.empty()) continue;
    if (word.front() == '#') {
      SecretString tag = normalizeTag(word);
      // Tags are de-duplicated after normalising, so two spellings that normalise alike add one
      // tag; terms are not de-duplicated.
      if (!tag.empty() && std::find(query.tags.begin(), query.tags.end(), tag) == query.tags.end()) query.tags.push_back(tag);
    } else if (SecretString term = foldForSearch(word); !term.empty()) {
      query.terms.push_back(std::move(term));
    }
  }
  return query;
}

std::optional<int> searchRank(const SearchQuery &query, const SecretJson &record, std::string_view collectionName) {
  // An empty query matches nothing rather than everything.
  if (query.empty()) return std::nullopt;
  const SecretJson &tags = record["tags"];
  for (const auto &tag : query.tags) {
    // Query tags are compared exactly with the stored tag text; the record's side is not
    // normalised here.
    if (std::none_of(tags.begin(), tags.end(), [&](const SecretJson &own) { return own.get_ref<const SecretString &>() == tag; })) {
      return std::nullopt;
    }
  }
  if (query.terms.empty()) return kTagsOnlyRank;
  const SecretJson &username = record["username"];
  const std::array<std::pair<SecretString, int>, 6> fields = {{
      {foldForSearch(view(record["title"].get_ref<const SecretString &>())), 100},
      {foldForSearch(view(joined(tags, ' '))), 60},
      {username.is_string() ? foldForSearch(view(username.get_ref<const SecretString &>())) : SecretString(), 40},
      {foldForSearch(view(joined(record["urls"], '\n'))), 40},
      {foldForSearch(collectionName), 20},
      {foldForSearch(view(record["notes"].get_ref<const SecretString &>())), 10},
  }};
  int rank = 0;
  for (const auto &term : query.terms) {
    int best = 0;
    for (const auto &[text, weight] : fields) {
      if (weight > best && text.find(term) != SecretString::npos) best = weight;
    }
    // Every term must be found somewhere; each term scores its heaviest matching field and the
    // rank is the highest of these: "mail github" with mail only in the notes and github in the
    // title ranks 100.
    if (best == 0) return std::nullopt;
    rank = std::max(rank, best);
  }
  return rank;
}

} // namespace coffermaster::cli
