#pragma once
// A collection's name and colour, sealed under the collection key with the label
// "cm|v1|collection|<collection id>".

#include <string_view>

#include <nlohmann/json.hpp>

#include "secure/secure_memory.h"

namespace coffermaster::cli {

struct CollectionMetadata {
  SecretString name;
  std::string color;
};

/// Strict on name (non-empty text) and colour ("#" and six hex digits); CryptoError otherwise.
CollectionMetadata openCollectionMetadata(const SecretBytes &key, const nlohmann::json &envelope, std::string_view collectionId);

} // namespace coffermaster::cli
