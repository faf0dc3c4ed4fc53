/*
 * Checks the account-key steps a sign-in depends on: which KDF settings validateKdf accepts, that
 * deriveAccountKeys treats composed and decomposed spellings of a password alike but not added
 * whitespace, that it reproduces a known hash, and that openIdentity refuses a wrong master key or
 * a mismatched public key, each with its own error code.
 */
#include <gtest/gtest.h>

#include <sodium.h>

#include "crypto/account_keys.h"
#include "crypto/base64url.h"
#include "crypto/crypto_error.h"
#include "crypto/envelope.h"
#include "support/vault_fixture.h"

namespace coffermaster::cli {
namespace {

// The lowest opslimit and memlimit the range below accepts, so every derivation in these tests
// stays quick.
const nlohmann::json kFastKdf = {{"algorithm", "argon2id13"}, {"opslimit", 1}, {"memlimit", 8388608}};

TEST(KdfParams, AcceptsExactlyTheServersRange) {
  const auto kdf = [](nlohmann::json ops, nlohmann::json mem, nlohmann::json algorithm = "argon2id13") {
    return nlohmann::json{{"algorithm", algorithm}, {"opslimit", ops}, {"memlimit", mem}};
  };
  // Bounds are inclusive: opslimit 1 to 10 and memlimit 8388608 to 1073741824 pass, and 3.0 passes
  // as a whole number while 1.5 and the string "1" do not.
  for (const auto &valid : {kdf(1, 8388608), kdf(10, 1073741824), kdf(3.0, 67108864)}) {
    EXPECT_NO_THROW(validateKdf(valid)) << valid.dump();
  }
  // Each is one step past a bound, of the wrong type, or with another algorithm name; a JSON array
  // instead of an object also throws CryptoError.
  for (const auto &invalid : {kdf(0, 8388608), kdf(11, 8388608), kdf(1, 8388607), kdf(1, 1073741825), kdf(1, 8389632 + 1),
                              kdf(1.5, 8388608), kdf("1", 8388608), kdf(1, 8388608, "argon2id"), nlohmann::json::array()}) {
    EXPECT_THROW(validateKdf(invalid), CryptoError) << invalid.dump();
  }
}

TEST(AccountKeys, DeriveFromThePasswordAsTypedInItsComposedForm) {
  const std::string salt = encodeBase64Url(std::string(16, 's'));
  const KdfParams kdf = validateKdf(kFastKdf);
  const auto composed = deriveAccountKeys(secretString("P\xC3\xA4ssword"), salt, kdf);            // "Pässword", NFC
  const auto decomposed = deriveAccountKeys(secretString("Pa\xCC\x88ssword"), salt, kdf);         // "a" + combining diaeresis
  const auto spaced = deriveAccountKeys(secretString("P\xC3\xA4ssword "), salt, kdf);
  EXPECT_EQ(composed.masterKey, decomposed.masterKey);
  EXPECT_EQ(composed.authHash, decomposed.authHash);
  EXPECT_NE(composed.masterKey, spaced.masterKey);
  // A salt that decodes to 15 bytes is refused with CryptoError before any derivation runs.
  EXPECT_THROW(deriveAccountKeys(secretString("x"), encodeBase64Url(std::string(15, 's')), kdf), CryptoError);
}

// Computed by the page's own deriveAccountKeys for this password, salt and kdf; the native
// derivation must give the very same hash or the server would refuse every sign-in.
TEST(AccountKeys, GiveThePagesAuthHash) {
  const auto keys = deriveAccountKeys(secretString("correct horse battery staple"), "AARBQzMONluMUJxQMD0THd", validateKdf(kFastKdf));
  EXPECT_EQ(keys.authHash, "sr2FS59iDgSpPp6v_IwE6CdhJRO9rdAQUO6Wh7RyiME");
}

TEST(AccountKeys, OpenTheIdentityOnlyWithTheRightMasterKeyAndPublicKey) {
  const auto owner = testing::newIdentity();
  const SecretBytes masterKey = testing::randomKey();
  nlohmann::json account = {{"id", owner.userId},
                            {"public_key", encodeBase64Url(view(owner.publicKey))},
                            {"encrypted_private_key", testing::sealEnvelope(masterKey, view(owner.privateKey), labels::kPrivateKeyMaster)}};
  EXPECT_EQ(openIdentity(account, masterKey).privateKey, owner.privateKey);

  // Returns the code openIdentity throws; when nothing is thrown it returns InvalidKey, which
  // matches neither expectation below, so a missing refusal fails the test.
  const auto code = [](const nlohmann::json &candidate, const SecretBytes &key) {
    try {
      openIdentity(candidate, key);
    } catch (const CryptoError &error) {
      return error.code();
    }
    return CryptoErrorCode::InvalidKey;
  };
  EXPECT_EQ(code(account, testing::randomKey()), CryptoErrorCode::DecryptFailed);
  auto otherAccount = account;
  otherAccount["public_key"] = encodeBase64Url(view(testing::newIdentity().publicKey));
  EXPECT_EQ(code(otherAccount, masterKey), CryptoErrorCode::PublicKeyMismatch);
}

} // namespace
} // namespace coffermaster::cli
