/*
 * Tests for opening sealed envelopes and wrapped keys. An envelope opens only with the key and
 * label it was sealed with. Its checks run in a fixed order, so the first fault found decides the
 * error code. A wrapped key opens only with its recipient's key pair, and only when the sealed
 * bytes are exactly eighty long.
 */
#include <gtest/gtest.h>

#include "crypto/base64url.h"
#include "crypto/crypto_error.h"
#include "crypto/envelope.h"
#include "support/vault_fixture.h"

namespace coffermaster::cli {
namespace {

using testing::randomKey;
using testing::sealEnvelope;

// Returns the thrown code. If nothing is thrown, it records a failure and returns InvalidKey,
// which no envelope case expects.
CryptoErrorCode openingFailure(const SecretBytes &key, const nlohmann::json &envelope, std::string_view label) {
  try {
    openEnvelope(key, envelope, label);
  } catch (const CryptoError &error) {
    return error.code();
  }
  ADD_FAILURE() << "opened: " << envelope.dump();
  return CryptoErrorCode::InvalidKey;
}

TEST(Envelope, OpensWithTheLabelOfItsPlaceAndNowhereElse) {
  const SecretBytes key = randomKey();
  const auto sealed = sealEnvelope(key, "{\"v\":1}", labels::item("item-1", "col-1"));
  EXPECT_EQ(std::string(view(openEnvelope(key, sealed, labels::item("item-1", "col-1")))), "{\"v\":1}");
  // A different item id, a different collection id, and the two ids swapped all fail, so the label
  // binds both ids and their order.
  for (const std::string &other : {labels::item("item-2", "col-1"), labels::item("item-1", "col-2"), labels::item("col-1", "item-1")}) {
    EXPECT_EQ(openingFailure(key, sealed, other), CryptoErrorCode::DecryptFailed) << other;
  }
  // The right label with a fresh random key fails in the same way.
  EXPECT_EQ(openingFailure(randomKey(), sealed, labels::item("item-1", "col-1")), CryptoErrorCode::DecryptFailed);
}

TEST(Envelope, RunsItsChecksInTheFixedOrder) {
  const SecretBytes key = randomKey();
  const auto good = sealEnvelope(key, "text", "label");
  // Copies the good envelope and replaces one member.
  const auto with = [&](const char *member, nlohmann::json value) {
    auto changed = good;
    changed[member] = std::move(value);
    return changed;
  };
  // Version 2 paired with a nonce that is not base64url: the expected UnsupportedVersion shows
  // that the version is checked before the nonce.
  auto newerWithBrokenNonce = with("v", 2);
  newerWithBrokenNonce["n"] = "!";
  // The nonce must be exactly kNonceBytes long; these two are one byte short and one byte over.
  const std::string nonce23 = encodeBase64Url(std::string(23, 'n'));
  const std::string nonce25 = encodeBase64Url(std::string(25, 'n'));
  // A non-integer v, whether text or 1.5, is DecryptFailed rather than UnsupportedVersion. A
  // 15-byte ciphertext is below the 16-byte Poly1305 tag, and a trailing padding character breaks
  // strict base64url.
  const struct {
    const char *what;
    nlohmann::json envelope;
    CryptoErrorCode expected;
  } cases[] = {
      {"not an object", nlohmann::json::array(), CryptoErrorCode::DecryptFailed},
      {"v as text", with("v", "1"), CryptoErrorCode::DecryptFailed},
      {"v 1.5", with("v", 1.5), CryptoErrorCode::DecryptFailed},
      {"v 2 before looking at a broken nonce", newerWithBrokenNonce, CryptoErrorCode::UnsupportedVersion},
      {"nonce of 23 bytes", with("n", nonce23), CryptoErrorCode::DecryptFailed},
      {"nonce of 25 bytes", with("n", nonce25), CryptoErrorCode::DecryptFailed},
      {"ciphertext shorter than the tag", with("c", encodeBase64Url(std::string(15, 'c'))), CryptoErrorCode::DecryptFailed},
      {"ciphertext not strict base64url", with("c", good["c"].get<std::string>() + "="), CryptoErrorCode::DecryptFailed},
      {"c missing", nlohmann::json{{"v", 1}, {"n", good["n"]}}, CryptoErrorCode::DecryptFailed},
  };
  for (const auto &[what, envelope, expected] : cases) {
    EXPECT_EQ(openingFailure(key, envelope, "label"), expected) << what;
  }
  // The key length is checked as well: a good envelope opened with a 31- or 33-byte key gives
  // InvalidKey, not DecryptFailed.
  EXPECT_EQ(openingFailure(SecretBytes(31), good, "label"), CryptoErrorCode::InvalidKey);
  EXPECT_EQ(openingFailure(SecretBytes(33), good, "label"), CryptoErrorCode::InvalidKey);
}

TEST(WrappedKey, OpensOnlyForItsRecipientAndOnlyAtEightyBytes) {
  const auto me = testing::newIdentity();
  const auto someoneElse = testing::newIdentity();
  const SecretBytes key = randomKey();
  // The key is sealed for this identity alone, so unwrapping with another identity's key pair
  // throws.
  const auto wrapped = testing::wrapKey(key, me.publicKey);
  EXPECT_EQ(unwrapKey(wrapped, me.publicKey, me.privateKey), key);
  EXPECT_THROW(unwrapKey(wrapped, someoneElse.publicKey, someoneElse.privateKey), CryptoError);

  // Returns InvalidKey when unwrapKey does not throw, which none of the checks below expect.
  const auto failure = [&](const nlohmann::json &candidate) {
    try {
      unwrapKey(candidate, me.publicKey, me.privateKey);
    } catch (const CryptoError &error) {
      return error.code();
    }
    return CryptoErrorCode::InvalidKey;
  };
  // These are the raw sealed bytes: the 32-byte key plus the 48-byte sealed-box overhead, 80 in
  // all.
  const std::string sealed = std::string(view(decodeBase64Url(wrapped["c"].get<std::string>())));
  // 79 bytes and 81 bytes both fail with DecryptFailed.
  EXPECT_EQ(failure({{"v", 1}, {"c", encodeBase64Url(sealed.substr(0, 79))}}), CryptoErrorCode::DecryptFailed);
  EXPECT_EQ(failure({{"v", 1}, {"c", encodeBase64Url(sealed + "x")}}), CryptoErrorCode::DecryptFailed);
  // Unlike envelopes, v 1.5 is UnsupportedVersion here, while v as text is DecryptFailed.
  EXPECT_EQ(failure({{"v", 1.5}, {"c", wrapped["c"]}}), CryptoErrorCode::UnsupportedVersion);
  EXPECT_EQ(failure({{"v", "1"}, {"c", wrapped["c"]}}), CryptoErrorCode::DecryptFailed);
}

} // namespace
} // namespace coffermaster::cli
