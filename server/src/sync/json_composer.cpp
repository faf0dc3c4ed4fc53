#include "sync/json_composer.h"

namespace coffermaster::server {

void JsonObjectComposer::addKey(std::string_view key) {
  if (m_text.size() > 1) m_text += ',';
  m_text += nlohmann::json(key).dump();
  m_text += ':';
}

void JsonObjectComposer::add(std::string_view key, const nlohmann::json &value) {
  addKey(key);
  m_text += value.dump();
}

void JsonObjectComposer::addArray(std::string_view key, const std::vector<std::string> &serializedElements) {
  addKey(key);
  std::size_t size = m_text.size() + serializedElements.size() + 2;
  for (const auto &element : serializedElements) size += element.size();
  m_text.reserve(size);
  m_text += '[';
  for (std::size_t i = 0; i < serializedElements.size(); ++i) {
    if (i > 0) m_text += ',';
    m_text += serializedElements[i];
  }
  m_text += ']';
}

std::string JsonObjectComposer::finish() && {
  m_text += '}';
  return std::move(m_text);
}

} // namespace coffermaster::server
