#pragma once
// The entry record as the page reads it: one JSON object sealed under its collection's key with
// the label "cm|v1|item|<item id>|<collection id>". The reader is strict on version, type, title
// and timestamps and forgiving everywhere else, and keeps every field it does not know, so what
// it yields is exactly what the page shows.
//
//   SecretJson record = openEntry(key, item["encrypted_payload"], itemId, collectionId);
//   record["username"]   // text or null; "urls", "tags" lists of text; "totp" object or null

#include <string_view>

#include <nlohmann/json.hpp>

#include "secure/secure_memory.h"

namespace coffermaster::cli {

/// Opens an envelope holding a JSON record; bytes that are not UTF-8 count as a failed decryption.
SecretString openRecordText(const SecretBytes &key, const nlohmann::json &envelope, std::string_view label);

/// The tolerant reader: CryptoError invalid_payload or unsupported_version, else the record with
/// the thirteen canonical fields first (coerced as the page does) and every other field after them.
SecretJson parseEntryRecord(std::string_view text);

SecretJson openEntry(const SecretBytes &collectionKey, const nlohmann::json &envelope, std::string_view itemId,
                     std::string_view collectionId);

/// The one-time-code secret in canonical form {secret, algorithm, digits, period}, or null when the
/// value is not one (the page's check of a stored secret).
SecretJson checkTotpSecret(const SecretJson &candidate);

/// The version rule of every record: 1 reads, another number is newer, anything else is broken.
void requireVersionOne(const SecretJson &record);

/// JSON text to an object; anything else is invalid_payload.
SecretJson recordObject(std::string_view text);

} // namespace coffermaster::cli
