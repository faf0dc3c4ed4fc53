/*
 * Renders vault answers for a person: an aligned table of entry rows, a labelled listing of one
 * entry, failures on standard error, and UTC times. printJson is the --json path. Alignment counts
 * display columns rather than bytes, so multi-byte or wide characters keep the columns straight.
 * Values read from JSON go through textOf, and field skips empty text, so absent fields simply
 * produce no line.
 */
#include "commands/output.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <vector>

#include "text/unicode.h"
#include "totp/totp_code.h"

namespace coffermaster::cli {

namespace {

// Gives an empty view for null, a number or any other non-string, so callers need no type checks.
// The view points into the JSON value and must not outlive it.
std::string_view textOf(const SecretJson &value) {
  return value.is_string() ? view(value.get_ref<const SecretString &>()) : std::string_view();
}

/// "https://www.example.org/login" -> "example.org": what a row shows when there is no user name.
std::string_view hostOf(std::string_view url) {
  // Text without "://" is returned unchanged, e.g. "example.org/login".
  const auto scheme = url.find("://");
  if (scheme == std::string_view::npos) return url;
  std::string_view host = url.substr(scheme + 3);
  host = host.substr(0, host.find_first_of("/?#"));
  if (const auto at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
  if (host.starts_with("www.")) host.remove_prefix(4);
  return host;
}

// Pads by terminal columns. Text already as wide as width gets no spaces, and its value then
// follows directly.
void pad(std::ostream &out, std::string_view text, std::size_t width) {
  out << text;
  for (std::size_t used = displayWidth(text); used < width; ++used) out << ' ';
}

void field(std::ostream &out, std::string_view label, std::string_view value) {
  if (value.empty()) return;
  // Every label is padded to 16 columns, so the values of one entry start in the same column.
  pad(out, label, 16);
  out << value << '\n';
}

} // namespace

void printJson(std::ostream &out, const SecretJson &value) {
  const SecretString text = value.dump(2);
  out << view(text) << '\n';
}

void printEntryTable(std::ostream &out, const SecretJson &rows) {
  using Row = std::array<SecretString, 5>;
  // The header is the first row, so the column widths below account for it as well.
  std::vector<Row> table{{"ID", "TYPE", "COLLECTION", "TITLE", "USER / WEBSITE"}};
  for (const auto &row : rows) {
    // A damaged row shows "damaged" as its type and the reason in place of its title, with an
    // empty last column. Its own type and title are not read.
    const bool damaged = row.value("state", SecretString()) == "damaged";
    SecretString detail;
    if (!damaged) {
      // The user name wins. The host of the first website is used only when the user name is not a
      // string; with neither, the last column stays empty.
      if (row["username"].is_string()) detail = row["username"].get<SecretString>();
      else if (!row["urls"].empty()) detail = secretString(hostOf(textOf(row["urls"][0])));
    }
    table.push_back({row["id"].get<SecretString>(), damaged ? SecretString("damaged") : row["type"].get<SecretString>(),
                     row["collection"].get<SecretString>(),
                     damaged ? secretString("(cannot be opened: " + std::string(textOf(row["reason"])) + ")") : row["title"].get<SecretString>(),
                     detail});
  }
  // Each width is the widest display width in its column, header included. Every column except the
  // last is padded to that width plus two spaces. The last column is written unpadded, so lines
  // end without trailing spaces.
  std::array<std::size_t, 5> widths{};
  for (const Row &row : table) {
    for (std::size_t column = 0; column < row.size(); ++column) widths[column] = std::max(widths[column], displayWidth(view(row[column])));
  }
  for (const Row &row : table) {
    for (std::size_t column = 0; column + 1 < row.size(); ++column) {
      pad(out, view(row[column]), widths[column] + 2);
    }
    out << view(row.back()) << '\n';
  }
}

void printEntry(std::ostream &out, const SecretJson &entry) {
  const SecretJson &record = entry["record"];
  field(out, "Title:", textOf(record["title"]));
  field(out, "Type:", textOf(record["type"]));
  field(out, "Collection:", textOf(entry["collection"]));
  field(out, "Id:", textOf(entry["id"]));
  field(out, "Username:", textOf(record["username"]));
  field(out, "Password:", textOf(record["password"]));
  // Only the first website carries the label. Later ones get an empty label padded to 16 columns,
  // so they line up beneath the first.
  bool firstUrl = true;
  for (const auto &url : record["urls"]) {
    field(out, firstUrl ? "Websites:" : "", textOf(url));
    firstUrl = false;
  }
  if (entry.contains("totp_code")) {
    const auto &code = entry["totp_code"];
    const std::string shown = groupTotpCode(textOf(code["code"])) + " (" + std::to_string(code["seconds_remaining"].get<int>()) + " s left)";
    field(out, "One-time code:", shown);
  }
  SecretString tags;
  for (const auto &tag : record["tags"]) {
    if (!tags.empty()) tags += ", ";
    tags += tag.get_ref<const SecretString &>();
  }
  field(out, "Tags:", view(tags));
  // Only the number of earlier passwords is shown, never their values.
  if (!record["password_history"].empty()) {
    field(out, "Earlier passwords:", std::to_string(record["password_history"].size()));
  }
  field(out, "Created:", textOf(record["created_at"]));
  field(out, "Changed:", textOf(record["updated_at"]));
  // Each notes line is indented by two spaces. Notes ending in "\n" print one last empty indented
  // line, because start then equals notes.size() and the loop runs once more.
  if (const std::string_view notes = textOf(record["notes"]); !notes.empty()) {
    out << "Notes:\n";
    std::size_t start = 0;
    while (start <= notes.size()) {
      const auto end = notes.find('\n', start);
      out << "  " << notes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start) << '\n';
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
  }
}

void printFailure(std::ostream &err, const CliFailure &failure, bool json) {
  if (json) {
    // An object in details is the base of the error. "code" and "message" are then set on it,
    // replacing any keys of those names.
    SecretJson error = failure.details().is_object() ? failure.details() : SecretJson::object();
    error["code"] = secretString(exitCodeName(failure.code()));
    error["message"] = secretString(failure.what());
    printJson(err, {{"error", std::move(error)}});
    return;
  }
  err << "coffermaster-cli: " << failure.what() << '\n';
  // Matches that carry a title are entries and print as the usual table. Other matches, such as
  // collections, print as id and name lines.
  if (failure.details().is_object() && failure.details().contains("matches")) {
    const SecretJson &matches = failure.details()["matches"];
    if (!matches.empty() && matches[0].contains("title")) printEntryTable(err, matches);
    else {
      for (const auto &match : matches) err << "  " << textOf(match["id"]) << "  " << textOf(match["name"]) << '\n';
    }
  }
}

// Milliseconds are truncated to whole seconds and shown in UTC, so 1000 and 1999 give the same
// text.
std::string isoTime(std::int64_t millis) {
  const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
  std::tm parts{};
  ::gmtime_r(&seconds, &parts);
  char text[32];
  // The 32-byte buffer holds the 20 characters this format produces for a four-digit year.
  std::strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

} // namespace coffermaster::cli
