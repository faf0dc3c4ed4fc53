#pragma once
// Puts a JSON object together from values that nlohmann serialises and from fragments that it
// serialised earlier, so that a full sync sends each item's stored serialisation as it is
// instead of parsing and re-escaping megabytes of ciphertext on every request. Only the
// structure (braces, brackets, commas, colons) is written here; every key and value text comes
// from nlohmann.
//
//   JsonObjectComposer body;
//   body.add("revision", 42);
//   body.addArray("items", storedItemTexts);
//   std::string text = std::move(body).finish();

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace coffermaster::server {

class JsonObjectComposer {
public:
  void add(std::string_view key, const nlohmann::json &value);
  /// An array whose elements are complete JSON texts.
  void addArray(std::string_view key, const std::vector<std::string> &serializedElements);
  std::string finish() &&;

private:
  void addKey(std::string_view key);
  std::string m_text = "{";
};

} // namespace coffermaster::server
