/*
 * Gathers per-field failures into two objects keyed by field name, a message in fields and a
 * one-rule array in rules, and turns them into one 422 reply; fieldError does the same for a
 * single field.
 */
#include "validation/validation_errors.h"

namespace coffermaster::server {

using nlohmann::json;

void ValidationErrors::add(const std::string &field, const std::string &rule, json params,
                           const std::string &message) {
  // The first failure wins, so a field already present keeps its first message and rule.
  if (m_fields.contains(field)) return;
  m_fields[field] = message;
  // Without a rule the client shows its own message for the field.
  if (!rule.empty()) m_rules[field] = json::array({{{"rule", rule}, {"params", std::move(params)}}});
}

ApiError ValidationErrors::toApiError() const {
  return ApiError{422, "validation_failed", "The request is not valid.", {{"fields", m_fields}, {"rules", m_rules}}};
}

ApiError fieldError(const std::string &field, const std::string &rule, json params, const std::string &message) {
  ValidationErrors errors;
  errors.add(field, rule, std::move(params), message);
  return errors.toApiError();
}

} // namespace coffermaster::server
