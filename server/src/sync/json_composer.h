#pragma once
// Puts a JSON object together from values that nlohmann serialises and from fragments that it
// serialised earlier, so that a full sync sends each item's stored serialisation as it is
// instead of parsing and re-escaping megabytes of ciphertext on every request. Only the
// structure (braces, brackets, commas, colons) is written here; every key and value text comes
// from nlohmann.
//
//   JsonObjectComposer body;
//   body.add("revision", 42);
//   body.beginArray("items");
//   for (...) body.addElement(storedItemText);
//   body.endArray();
//   std::string text = std::move(body).finish();

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace coffermaster::server {

class JsonObjectComposer {
public:
  void add(std::string_view key, const nlohmann::json &value);
  /// An array whose elements are complete JSON texts, added one by one.
  void beginArray(std::string_view key);
  void addElement(std::string_view serializedElement);
  void endArray();
  std::string finish() &&;

private:
  void addKey(std::string_view key);
  std::string m_text = "{";
  bool m_firstElement = true;
};

} // namespace coffermaster::server
