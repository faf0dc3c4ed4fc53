/*
 * Opens a collection's sealed metadata record and keeps only a non-empty text name and a colour of
 * "#" plus six hex digits, turning any other shape into an invalid-payload CryptoError.
 */
#include "vault/collection_metadata.h"

#include <algorithm>
#include <cctype>

#include "crypto/crypto_error.h"
#include "crypto/envelope.h"
#include "vault/entry_record.h"

namespace coffermaster::cli {

namespace {

bool isHexColor(const SecretJson &value) {
  // Exactly seven bytes: "#" then six hex digits of either case, so "#A1b2C3" passes and "#abc"
  // does not.
  if (!value.is_string()) return false;
  const auto &text = value.get_ref<const SecretString &>();
  return text.size() == 7 && text[0] == '#' &&
         std::all_of(text.begin() + 1, text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

} // namespace

CollectionMetadata openCollectionMetadata(const SecretBytes &key, const nlohmann::json &envelope, std::string_view collectionId) {
  const SecretString text = openRecordText(key, envelope, labels::collection(collectionId));
  const SecretJson record = recordObject(view(text));
  requireVersionOne(record);
  const auto name = record.find("name");
  const auto color = record.find("color");
  if (name == record.end() || !name->is_string() || name->get_ref<const SecretString &>().empty() || color == record.end() ||
      !isHexColor(*color)) {
    throw CryptoError(CryptoErrorCode::InvalidPayload);
  }
  const auto &colorText = color->get_ref<const SecretString &>();
  // The colour is copied into a plain std::string, while the name stays a SecretString.
  return {name->get<SecretString>(), std::string(colorText.data(), colorText.size())};
}

} // namespace coffermaster::cli
