#include "app/server_config.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace coffermaster::server {

namespace {

using nlohmann::json;

ConfigLoad invalid(std::string why) { return ConfigLoad{std::nullopt, std::move(why)}; }

} // namespace

ConfigLoad parseServerConfig(const std::string &jsonText) {
  const json root = json::parse(jsonText, nullptr, false);
  if (root.is_discarded() || !root.is_object()) return invalid("the configuration is not a JSON object");

  ServerConfig config;
  if (auto clients = root.find("clients"); clients != root.end()) {
    if (!clients->is_object()) return invalid("clients must be an object");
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
  if (auto limit = root.find("max_body_bytes"); limit != root.end()) {
    if (!limit->is_number_unsigned() || limit->get<std::size_t>() < 1024) {
      return invalid("max_body_bytes must be a whole number of at least 1024");
    }
    config.maxBodyBytes = limit->get<std::size_t>();
  }
  return ConfigLoad{std::move(config), {}};
}

ConfigLoad loadServerConfig(const std::optional<std::filesystem::path> &file) {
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
