#pragma once
// Detached minisign signatures over Ed25519, checked against a public key fixed in the build.
//
//   const auto key = parseMinisignPublicKey(settings.publicKey);
//   if (key && verifyMinisign(*key, downloadedBytes, signatureText) == SignatureCheck::Valid) ...
//
// Both signature forms are accepted: "ED" signs the BLAKE2b-512 hash of the file (what the
// signing tool makes by default), "Ed" the file itself (its legacy form). Either way the
// trusted comment is bound to the signature by the global signature, so it cannot be altered.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace coffermaster::shell {

struct MinisignPublicKey {
  std::array<std::uint8_t, 8> keyId{};
  std::array<std::uint8_t, 32> key{};
};

/// Accepts the key line ("RW…"), the two-line public-key file, or that file wrapped in Base64
/// (the form the build setting carries). nullopt when none of them parses.
std::optional<MinisignPublicKey> parseMinisignPublicKey(const QString &text);

enum class SignatureCheck {
  Valid,
  Malformed,            ///< not a signature file: missing lines, bad Base64, wrong sizes
  UnsupportedAlgorithm, ///< neither "Ed" nor "ED"
  WrongKey,             ///< made with another key (its key id differs)
  BadSignature,         ///< the file or its hash does not match the signature
  BadTrustedComment,    ///< the trusted comment or the global signature was altered
};

SignatureCheck verifyMinisign(const MinisignPublicKey &publicKey, QByteArrayView message,
                              QByteArrayView signatureFile);

/// The trusted comment of a signature that verifies (its text after "trusted comment: "), which
/// the signer vouches for as much as for the file; nullopt for any other check result.
std::optional<QByteArray> verifiedTrustedComment(const MinisignPublicKey &publicKey, QByteArrayView message,
                                                 QByteArrayView signatureFile);

/// The signature file's text from the form a feed carries: either the text itself or the text
/// wrapped in Base64 (JSON strings survive both).
std::optional<QByteArray> unwrapSignatureFile(const QString &feedSignature);

} // namespace coffermaster::shell
