#pragma once
// Collects what is wrong with a request before anything is written, in the form clients read:
//   {"error": {"code": "validation_failed", "details": {
//      "fields": {"email": "must be an e-mail address"},
//      "rules":  {"email": [{"rule": "email", "params": []}]}}}}

#include <string>

#include <nlohmann/json.hpp>

#include "http/api_error.h"

namespace coffermaster::server {

class ValidationErrors {
public:
  /// Records the first failed rule of a field; later failures of the same field are ignored.
  void add(const std::string &field, const std::string &rule, nlohmann::json params, const std::string &message);
  bool empty() const { return m_fields.empty(); }
  bool has(const std::string &field) const { return m_fields.contains(field); }
  /// 422 validation_failed with the collected fields and rules.
  ApiError toApiError() const;

private:
  nlohmann::json m_fields = nlohmann::json::object();
  nlohmann::json m_rules = nlohmann::json::object();
};

/// A 422 for one field, for checks that only the store can make.
ApiError fieldError(const std::string &field, const std::string &rule, nlohmann::json params,
                    const std::string &message);

} // namespace coffermaster::server
