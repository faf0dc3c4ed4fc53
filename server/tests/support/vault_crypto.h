#pragma once
// What a client does with libsodium, reduced to what the tests need to speak to the server with
// real material: derived hashes, sealed envelopes, wrapped keys.
//
//   TestIdentity alice = TestIdentity::create("Alice", "alice@example.test", "correct horse");
//   json bundle = alice.setupBundle();            // POST /setup body
//   json env = seal(collectionKey, "{...}", itemLabel(itemId, collectionId));

#include <string>

#include <nlohmann/json.hpp>

namespace coffermaster::testing {

using Bytes = std::string;

/// The smallest derivation parameters the server accepts, so that tests stay fast.
nlohmann::json minimumKdf();

Bytes randomBytes(std::size_t count);
std::string toBase64Url(const Bytes &bytes);
Bytes fromBase64Url(const std::string &text);
std::string newUuid();

nlohmann::json seal(const Bytes &key, const std::string &plaintext, const std::string &label);
/// The plaintext, or throws when the envelope does not open with this key and label.
std::string open(const Bytes &key, const nlohmann::json &envelope, const std::string &label);
nlohmann::json wrapKey(const Bytes &key, const Bytes &publicKey);
Bytes unwrapKey(const nlohmann::json &wrapped, const Bytes &publicKey, const Bytes &privateKey);

std::string itemLabel(const std::string &itemId, const std::string &collectionId);
std::string collectionLabel(const std::string &collectionId);

/// Master key and authentication hash of a password under a salt.
struct DerivedKeys {
  Bytes masterKey;
  std::string authHash; ///< base64url, as sent
};
DerivedKeys derive(const std::string &password, const Bytes &salt);

/// A complete account as its client holds it.
struct TestIdentity {
  std::string name;
  std::string email;
  std::string password;
  Bytes salt;
  Bytes publicKey;
  Bytes privateKey;
  Bytes recoveryEntropy;
  std::string personalCollectionId;
  Bytes personalCollectionKey;

  static TestIdentity create(const std::string &name, const std::string &email, const std::string &password);

  std::string authHash() const;
  std::string recoveryAuthHash() const;
  /// The account bundle plus e-mail, as POST /setup takes it.
  nlohmann::json setupBundle() const;
  /// A password change request body (PUT /account/password) to `newPassword`; updates this identity.
  nlohmann::json changePassword(const std::string &newPassword);
  /// The recovery-completion body for `newPassword`; updates this identity.
  nlohmann::json recover(const std::string &newPassword);
};

} // namespace coffermaster::testing
