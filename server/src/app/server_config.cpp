/*
 * Turns the JSON configuration text into a ServerConfig that starts from the defaults in its
 * declaration and takes over only the members the text names. Top-level members are checked in
 * parseServerConfig itself. Durations, rate limits, connection limits, mail and storage each have
 * a reader that writes into the config and returns an empty string on success, or a message naming
 * the first bad member. The first message stops parsing and becomes a ConfigLoad with no config.
 * loadServerConfig reads a file whole, passes it through parseServerConfig and puts the file name
 * in front of any error.
 */
#include "app/server_config.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "storage/postgres_url.h"

namespace coffermaster::server {

namespace {

using nlohmann::json;

// Builds the failed result: no config, only the reason.
ConfigLoad invalid(std::string why) { return ConfigLoad{std::nullopt, std::move(why)}; }

/// A duration in (possibly fractional) days as milliseconds; nullopt when it is not a number >= 0.
std::optional<std::int64_t> daysAsMillis(const json &value) {
  // Accepts whole and fractional days alike: 1.5 days gives 1.5 × 86400000 = 129600000
  // milliseconds. The bound of 36500 days keeps the product far inside int64_t.
  if (!value.is_number() || value.get<double>() < 0 || value.get<double>() > 36500) return std::nullopt;
  return static_cast<std::int64_t>(value.get<double>() * static_cast<double>(kDayMillis));
}

// Passes a number from 1 to 1000000000. Only values that JSON parsed as unsigned integers get
// through, so negative numbers and fractions such as 5.0 are refused.
std::optional<std::int64_t> positiveWhole(const json &value) {
  if (!value.is_number_unsigned() || value.get<std::uint64_t>() < 1 || value.get<std::uint64_t>() > 1000000000) {
    return std::nullopt;
  }
  return value.get<std::int64_t>();
}

std::string readDurations(const json &root, ServerConfig &config) {
  // Each member that is present overwrites the millisecond field it points to; absent members keep
  // their defaults.
  const std::pair<const char *, std::int64_t *> durations[] = {
      {"session_idle_days", &config.sessionIdleMillis},
      {"session_max_days", &config.sessionMaxMillis},
      {"restore_window_days", &config.restoreWindowMillis},
      {"tombstone_retention_days", &config.tombstoneRetentionMillis},
  };
  for (const auto &[name, target] : durations) {
    if (!root.contains(name)) continue;
    const auto millis = daysAsMillis(root[name]);
    if (!millis) return std::string(name) + " must be a number of days from 0 to 36500";
    *target = *millis;
  }
  // Checked after all four are read, so defaults count as well as file values: restore_window_days
  // 120 given alone fails, because the default retention of 90 days is shorter.
  if (config.tombstoneRetentionMillis < config.restoreWindowMillis) {
    return "tombstone_retention_days must not be shorter than restore_window_days";
  }
  return {};
}

std::string readRateLimit(const json &root, RateLimitPolicy &policy) {
  if (!root.contains("rate_limit")) return {};
  const json &limit = root["rate_limit"];
  if (!limit.is_object()) return "rate_limit must be an object";
  const std::pair<const char *, std::int64_t *> members[] = {
      {"window_seconds", &policy.windowSeconds}, {"per_address", &policy.perAddress}, {"per_email", &policy.perEmail}};
  for (const auto &[name, target] : members) {
    if (!limit.contains(name)) continue;
    const auto value = positiveWhole(limit[name]);
    if (!value) return std::string("rate_limit.") + name + " must be a whole number of at least 1";
    *target = *value;
  }
  return {};
}

std::string readConnectionLimits(const json &root, ConnectionLimits &limits) {
  if (!root.contains("connection_limits")) return {};
  const json &section = root["connection_limits"];
  if (!section.is_object()) return "connection_limits must be an object";
  const std::pair<const char *, std::int64_t *> members[] = {{"per_address", &limits.perAddress},
                                                             {"header_seconds", &limits.headerSeconds},
                                                             {"body_seconds", &limits.bodySeconds}};
  for (const auto &[name, target] : members) {
    if (!section.contains(name)) continue;
    const auto value = positiveWhole(section[name]);
    // positiveWhole already allows up to 1000000000; these members are held further, to 100000.
    if (!value || *value > 100000) return std::string("connection_limits.") + name + " must be a whole number from 1 to 100000";
    *target = *value;
  }
  return {};
}

std::string readMail(const json &root, ServerConfig &config) {
  if (auto url = root.find("public_url"); url != root.end()) {
    // An empty text is refused as well as a value that is not a string.
    if (!url->is_string() || url->get<std::string>().empty()) return "public_url must be a text";
    config.publicUrl = url->get<std::string>();
    while (config.publicUrl.ends_with('/')) config.publicUrl.pop_back();
  }
  if (!root.contains("mail")) return {};
  const json &mail = root["mail"];
  if (!mail.is_object()) return "mail must be an object";
  if (mail.contains("from")) {
    // A carriage return or line feed anywhere in the sender is refused, which keeps the value on
    // one line.
    if (!mail["from"].is_string() || mail["from"].get<std::string>().find_first_of("\r\n") != std::string::npos) {
      return "mail.from must be a text on one line";
    }
    config.mail.from = mail["from"].get<std::string>();
  }
  // An absent or null smtp member leaves config.mail.smtp as it was.
  if (!mail.contains("smtp") || mail["smtp"].is_null()) return {};
  const json &smtp = mail["smtp"];
  if (!smtp.is_object() || !smtp.value("url", json()).is_string()) return "mail.smtp needs a url text";
  // Username, password and CA file start empty and are filled below only when given.
  SmtpSettings settings{smtp["url"].get<std::string>(), {}, {}, {}};
  if (!settings.url.starts_with("smtp://") && !settings.url.starts_with("smtps://")) {
    return "mail.smtp.url must start with smtp:// or smtps://";
  }
  for (const auto &[name, target] : {std::pair{"username", &settings.username}, std::pair{"password", &settings.password},
                                     std::pair{"ca_file", &settings.caFile}}) {
    if (!smtp.contains(name)) continue;
    if (!smtp[name].is_string()) return std::string("mail.smtp.") + name + " must be a text";
    *target = smtp[name].get<std::string>();
  }
  // Stored only after every smtp member has passed, so a failing member leaves no half-built
  // settings in the config.
  config.mail.smtp = std::move(settings);
  return {};
}

std::string readStorage(const json &root, ServerConfig &config) {
  // A null database counts as absent and leaves databaseUrl unset. A string must pass
  // postgresUrlProblem, whose message is returned as it stands.
  if (auto url = root.find("database"); url != root.end() && !url->is_null()) {
    if (!url->is_string()) return "database must be a postgresql:// address";
    if (auto problem = postgresUrlProblem(url->get<std::string>(), false)) return *problem;
    config.databaseUrl = url->get<std::string>();
  }
  if (auto connections = root.find("database_connections"); connections != root.end()) {
    const auto value = positiveWhole(*connections);
    // Held to 1 through 1000.
    if (!value || *value > 1000) return "database_connections must be a whole number from 1 to 1000";
    config.databaseConnections = static_cast<std::size_t>(*value);
  }
  // Null counts as absent; an empty name is refused.
  if (auto file = root.find("secret_file"); file != root.end() && !file->is_null()) {
    if (!file->is_string() || file->get<std::string>().empty()) return "secret_file must be a file name";
    config.secretFile = file->get<std::string>();
  }
  return {};
}

} // namespace

ConfigLoad parseServerConfig(const std::string &jsonText) {
  // The third argument, false, makes parse return a discarded value instead of throwing on
  // malformed text.
  const json root = json::parse(jsonText, nullptr, false);
  if (root.is_discarded() || !root.is_object()) return invalid("the configuration is not a JSON object");

  ServerConfig config;
  if (auto clients = root.find("clients"); clients != root.end()) {
    if (!clients->is_object()) return invalid("clients must be an object");
    // Each named platform replaces or adds one entry. Platforms the file does not name keep their
    // defaults, so a file that lists only desktop still keeps the web entry.
    for (const auto &[platform, versions] : clients->items()) {
      const bool wellFormed = versions.is_object() && versions.value("latest_version", json()).is_string() &&
                              versions.value("min_version", json()).is_string();
      if (!wellFormed) return invalid("clients." + platform + " needs latest_version and min_version texts");
      config.clients[platform] = {versions["latest_version"].get<std::string>(),
                                  versions["min_version"].get<std::string>()};
    }
  }
  if (auto url = root.find("release_notes_url"); url != root.end() && !url->is_null()) {
    if (!url->is_string()) return invalid("release_notes_url must be a text");
    config.releaseNotesUrl = url->get<std::string>();
  }
  if (auto origins = root.find("allowed_origins"); origins != root.end()) {
    if (!origins->is_array()) return invalid("allowed_origins must be a list of texts");
    for (const auto &origin : *origins) {
      if (!origin.is_string()) return invalid("allowed_origins must be a list of texts");
      config.allowedOrigins.push_back(origin.get<std::string>());
    }
  }
  // Anything below 1024 bytes is refused; there is no upper bound beyond what size_t holds.
  if (auto limit = root.find("max_body_bytes"); limit != root.end()) {
    if (!limit->is_number_unsigned() || limit->get<std::size_t>() < 1024) {
      return invalid("max_body_bytes must be a whole number of at least 1024");
    }
    config.maxBodyBytes = limit->get<std::size_t>();
  }
  if (auto kdf = root.find("kdf_defaults"); kdf != root.end()) {
    // kdfProblem checks the object first, so kdfFrom only ever sees a value it accepts.
    if (const auto problem = kdfProblem(*kdf)) return invalid("kdf_defaults: " + *problem);
    config.kdfDefaults = kdfFrom(*kdf);
  }
  // The readers run in this order and the first message wins. Members they already wrote are
  // thrown away with the config.
  if (auto why = readDurations(root, config); !why.empty()) return invalid(why);
  if (auto why = readRateLimit(root, config.rateLimit); !why.empty()) return invalid(why);
  if (auto why = readConnectionLimits(root, config.connectionLimits); !why.empty()) return invalid(why);
  if (auto why = readMail(root, config); !why.empty()) return invalid(why);
  if (auto why = readStorage(root, config); !why.empty()) return invalid(why);
  return ConfigLoad{std::move(config), {}};
}

ConfigLoad loadServerConfig(const std::optional<std::filesystem::path> &file) {
  // No file option means the built-in defaults, never an error.
  if (!file) return ConfigLoad{ServerConfig{}, {}};
  std::ifstream in(*file, std::ios::binary);
  if (!in) return invalid("cannot read " + file->string());
  std::ostringstream text;
  text << in.rdbuf();
  auto result = parseServerConfig(text.str());
  if (!result.config) result.error = file->string() + ": " + result.error;
  return result;
}

} // namespace coffermaster::server
