/*
 * Checks the updater's minisign verification against signatures made by the real minisign tool.
 * The shared fixture gives each test the process-wide tool and its two key pairs, and turns a key
 * pair's key line into a parsed public key. The parameterised suite repeats the valid-and-tampered
 * checks for the prehashed and the legacy signature form. Plain tests cover a signature made with
 * another key, files that are malformed or use another algorithm, the forms a public key may take,
 * and unwrapping a feed's signature given as text or as base64.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/minisign_tool.h"
#include "updater/minisign.h"

namespace coffermaster::shell {
namespace {

using testing::MinisignKeyPair;
using testing::MinisignTool;
using testing::SignatureForm;

const QByteArray kRelease = QByteArrayLiteral("coffermaster 2.1.0 package bytes\n");

class Minisign : public ::testing::Test {
protected:
  // Throws instead of returning an empty optional, so a key line the parser rejects fails the test
  // at once instead of passing an empty key into later checks.
  static MinisignPublicKey publicKey(const MinisignKeyPair &keys) {
    auto key = parseMinisignPublicKey(keys.keyLine());
    if (!key) throw std::runtime_error("the tool's public key does not parse");
    return *key;
  }

  // These are references into the one MinisignKeys that minisignKeys() builds, so the two key
  // pairs are generated once per test run, not once per test.
  MinisignTool &tool = testing::minisignKeys().tool;
  const MinisignKeyPair &signer = testing::minisignKeys().signer;
  const MinisignKeyPair &stranger = testing::minisignKeys().stranger;
};

struct SignatureCase {
  const char *name;
  SignatureForm form;
};

class MinisignForms : public Minisign, public ::testing::WithParamInterface<SignatureCase> {};

TEST_P(MinisignForms, AcceptsTheToolsSignatureAndRefusesEveryAlteration) {
  const QByteArray signature = tool.sign(signer, kRelease, GetParam().form);
  const MinisignPublicKey key = publicKey(signer);
  EXPECT_EQ(verifyMinisign(key, kRelease, signature), SignatureCheck::Valid);

  QByteArray tamperedRelease = kRelease;
  // Changing one byte of the message must break the signature: this replaces the leading 'c' with
  // 'C'.
  tamperedRelease[0] = 'C';
  EXPECT_EQ(verifyMinisign(key, tamperedRelease, signature), SignatureCheck::BadSignature);
  // Appending one byte must fail too, so the check covers the message's whole length and not just
  // a prefix.
  EXPECT_EQ(verifyMinisign(key, kRelease + "x", signature), SignatureCheck::BadSignature);

  QByteArray tamperedComment = signature;
  // Only the last letter of the default trusted comment from MinisignTool::sign changes. The
  // message signature still matches, so the result must name the trusted-comment check and not
  // report a bad signature.
  tamperedComment.replace("coffermaster test release", "coffermaster test releasE");
  EXPECT_EQ(verifyMinisign(key, kRelease, tamperedComment), SignatureCheck::BadTrustedComment);
}

// The name generator makes each instance end in /Prehashed or /Legacy, so a failure shows which
// form broke.
INSTANTIATE_TEST_SUITE_P(BothForms, MinisignForms,
                         ::testing::Values(SignatureCase{"Prehashed", SignatureForm::Prehashed},
                                           SignatureCase{"Legacy", SignatureForm::Legacy}),
                         [](const ::testing::TestParamInfo<SignatureCase> &form) { return std::string(form.param.name); });

TEST_F(Minisign, RefusesSignaturesOfAnotherKey) {
  const QByteArray foreign = tool.sign(stranger, kRelease, SignatureForm::Prehashed);
  EXPECT_EQ(verifyMinisign(publicKey(signer), kRelease, foreign), SignatureCheck::WrongKey);

  // Another key that claims the signer's key id still does not verify the signer's signature.
  MinisignPublicKey impostor = publicKey(stranger);
  // The first check shows that a key id mismatch alone gives WrongKey. Once the ids match, the
  // verifier must still check the key bytes, so the result becomes BadSignature instead.
  impostor.keyId = publicKey(signer).keyId;
  const QByteArray genuine = tool.sign(signer, kRelease, SignatureForm::Prehashed);
  EXPECT_EQ(verifyMinisign(impostor, kRelease, genuine), SignatureCheck::BadSignature);
}

TEST_F(Minisign, RefusesWhatIsNotASignatureFile) {
  const QByteArray genuine = tool.sign(signer, kRelease, SignatureForm::Prehashed);
  // In a minisign signature file, lines[0] is the untrusted comment, lines[1] the base64
  // signature, lines[2] the trusted comment and lines[3] the base64 global signature.
  const QList<QByteArray> lines = genuine.split('\n');
  QByteArray blob = QByteArray::fromBase64(lines[1]);
  // The decoded signature starts with a two-byte algorithm tag. Overwriting its second byte gives
  // a file that is still well formed but names an algorithm the verifier does not know.
  blob[1] = 'X';
  const QByteArray otherAlgorithm = QByteArray(genuine).replace(lines[1], blob.toBase64());
  const MinisignPublicKey key = publicKey(signer);
  EXPECT_EQ(verifyMinisign(key, kRelease, ""), SignatureCheck::Malformed);
  // Only the first two lines are kept: the trusted comment and the global signature are missing.
  EXPECT_EQ(verifyMinisign(key, kRelease, lines[0] + "\n" + lines[1] + "\n"), SignatureCheck::Malformed);
  // "!!" is not base64, so the global signature line cannot be decoded.
  EXPECT_EQ(verifyMinisign(key, kRelease, QByteArray(genuine).replace(lines[3], "!!")), SignatureCheck::Malformed);
  EXPECT_EQ(verifyMinisign(key, kRelease, otherAlgorithm), SignatureCheck::UnsupportedAlgorithm);
  // Line ends written on Windows do not matter.
  EXPECT_EQ(verifyMinisign(key, kRelease, QByteArray(genuine).replace("\n", "\r\n")), SignatureCheck::Valid);
}

TEST_F(Minisign, ReadsThePublicKeyInEveryFormTheBuildMayCarry) {
  const QByteArray file = signer.publicKeyFileText();
  // The whole key file as one base64 string, the way a build may embed it.
  const QString wrapped = QString::fromLatin1(file.toBase64());
  // A key file wraps to 152 characters, or a few less: the tool writes the key id in its comment
  // line without leading zeros.
  EXPECT_LE(wrapped.size(), 152);
  EXPECT_GE(wrapped.size(), 140);
  const auto fromLine = parseMinisignPublicKey(signer.keyLine());
  ASSERT_TRUE(fromLine);
  // Each form must give the same key and key id as the bare key line: the raw file text, the file
  // as base64, and that base64 with leading spaces and a trailing line feed.
  for (const QString &form : {QString::fromLatin1(file), wrapped, QStringLiteral("  %1\n").arg(wrapped)}) {
    const auto key = parseMinisignPublicKey(form);
    ASSERT_TRUE(key) << form.toStdString();
    EXPECT_EQ(key->key, fromLine->key);
    EXPECT_EQ(key->keyId, fromLine->keyId);
  }
  // The refused inputs are empty input, a three-character fragment, a comment line without a key,
  // and text with characters outside base64.
  for (const char *garbage : {"", "RWQ", "untrusted comment: x\n", "not base64 at all!"}) {
    EXPECT_FALSE(parseMinisignPublicKey(QString::fromLatin1(garbage))) << garbage;
  }
}

TEST_F(Minisign, TakesTheFeedsSignatureAsTextOrBase64) {
  const QByteArray genuine = tool.sign(signer, kRelease, SignatureForm::Prehashed);
  // A text signature comes back trimmed. The base64 form decodes to the file's exact bytes,
  // trailing line feed included.
  EXPECT_EQ(unwrapSignatureFile(QString::fromLatin1(genuine)), genuine.trimmed());
  EXPECT_EQ(unwrapSignatureFile(QString::fromLatin1(genuine.toBase64())), genuine);
  EXPECT_FALSE(unwrapSignatureFile(QString()));
  EXPECT_FALSE(unwrapSignatureFile(QStringLiteral("c2lnbmF0dXJl"))); // Base64, but not a signature file
}

} // namespace
} // namespace coffermaster::shell
