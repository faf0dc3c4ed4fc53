/*
 * Builds the object text piece by piece: braces, brackets, commas and colons are written here,
 * keys and values come from nlohmann dumps, and array elements are spliced in unchanged. finish
 * must be the last call.
 */
#include "sync/json_composer.h"

namespace coffermaster::server {

void JsonObjectComposer::addKey(std::string_view key) {
  // m_text starts as "{", so a size above 1 means a member is already written and this one needs a
  // separating comma.
  if (m_text.size() > 1) m_text += ',';
  m_text += nlohmann::json(key).dump();
  m_text += ':';
}

void JsonObjectComposer::add(std::string_view key, const nlohmann::json &value) {
  addKey(key);
  m_text += value.dump();
}

void JsonObjectComposer::beginArray(std::string_view key) {
  addKey(key);
  m_text += '[';
  m_firstElement = true;
}

void JsonObjectComposer::addElement(std::string_view serializedElement) {
  if (!m_firstElement) m_text += ',';
  m_firstElement = false;
  m_text += serializedElement;
}

void JsonObjectComposer::endArray() { m_text += ']'; }

std::string JsonObjectComposer::finish() && {
  m_text += '}';
  return std::move(m_text);
}

} // namespace coffermaster::server
