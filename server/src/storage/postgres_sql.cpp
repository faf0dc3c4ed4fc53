/*
 * Translates SQLite-style SQL into PostgreSQL by rewriting strings. rewriteOutsideQuotes splits
 * the input into stretches that lie outside quotes and `--` comments, and passes only those
 * stretches to a callback. Quoted and commented text is copied unchanged. postgresQuery uses it to
 * renumber and count parameters. postgresSchema first does one replacement over the whole text,
 * then uses it to swap type names and drop table options.
 */
#include "storage/postgres_sql.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace coffermaster::server {

namespace {

// The cast keeps bytes above 127 from reaching isalnum as negative values.
bool isWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

/// Calls `outside(text)` for every stretch outside quotes and comments and copies the rest.
template <class Rewrite> std::string rewriteOutsideQuotes(std::string_view sql, Rewrite outside) {
  std::string result;
  result.reserve(sql.size() + 16);
  std::size_t start = 0;
  std::size_t i = 0;
  // Hands the pending outside stretch from start to end to the callback; an empty stretch, as
  // between two adjacent quotes, is skipped.
  const auto flush = [&](std::size_t end) {
    if (end > start) result += outside(sql.substr(start, end - start));
  };
  while (i < sql.size()) {
    const char c = sql[i];
    if (c == '\'' || c == '"') {
      flush(i);
      const std::size_t close = sql.find(c, i + 1);
      // An unclosed quote runs to the end of the text, so everything after it is copied unchanged.
      const std::size_t end = close == std::string_view::npos ? sql.size() : close + 1;
      result += sql.substr(i, end - i); // a doubled quote is two quoted stretches in a row
      i = start = end;
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      flush(i);
      const std::size_t close = sql.find('\n', i);
      // The newline stays outside the comment, so the callback receives it with the following
      // text.
      const std::size_t end = close == std::string_view::npos ? sql.size() : close;
      result += sql.substr(i, end - i);
      i = start = end;
    } else {
      ++i;
    }
  }
  flush(sql.size());
  return result;
}

/// Replaces whole words (case-sensitive, as the schema writes its types in capitals).
std::string replaceWord(std::string text, std::string_view word, std::string_view replacement) {
  std::size_t at = 0;
  while ((at = text.find(word, at)) != std::string::npos) {
    const bool startsWord = at == 0 || !isWordCharacter(text[at - 1]);
    const std::size_t end = at + word.size();
    const bool endsWord = end == text.size() || !isWordCharacter(text[end]);
    if (startsWord && endsWord) {
      text.replace(at, word.size(), replacement);
      // Skipping past the replacement keeps it from matching again: TEXT becoming TEXT COLLATE "C"
      // is not rewritten a second time.
      at += replacement.size();
    } else {
      at = end;
    }
  }
  return text;
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
  std::size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

} // namespace

PostgresQuery postgresQuery(std::string_view sqliteSql) {
  PostgresQuery query;
  query.sql = rewriteOutsideQuotes(sqliteSql, [&](std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '?') {
        out += text[i];
        continue;
      }
      std::size_t digits = i + 1;
      while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
      // In `?2, ?` the first gives 2 and raises parameterCount to 2, so the bare one becomes $3.
      const int number = digits > i + 1 ? std::stoi(std::string(text.substr(i + 1, digits - i - 1)))
                                        : query.parameterCount + 1;
      query.parameterCount = std::max(query.parameterCount, number);
      out += '$' + std::to_string(number);
      i = digits - 1;
    }
    return out;
  });
  return query;
}

std::string postgresSchema(std::string_view sqliteSchemaSql) {
  // This runs on the whole text first because the pattern contains quoted literals, which
  // rewriteOutsideQuotes would never pass to the callback.
  const std::string timed = replaceAll(std::string(sqliteSchemaSql), "strftime('%Y-%m-%dT%H:%M:%SZ', 'now')",
                                       "to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"')");
  return rewriteOutsideQuotes(timed, [](std::string_view text) {
    std::string out(text);
    out = replaceAll(std::move(out), ") STRICT, WITHOUT ROWID;", ");");
    out = replaceAll(std::move(out), ") STRICT;", ");");
    // Only whole, capitalised, unquoted words change, so INTEGER_ID or a quoted 'TEXT' stays as it
    // is.
    out = replaceWord(std::move(out), "INTEGER", "BIGINT");
    out = replaceWord(std::move(out), "BLOB", "BYTEA");
    out = replaceWord(std::move(out), "TEXT", "TEXT COLLATE \"C\"");
    return out;
  });
}

} // namespace coffermaster::server
