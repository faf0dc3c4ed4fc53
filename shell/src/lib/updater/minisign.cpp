/*
 * Parses minisign public keys and signature files and checks them with libsodium's Ed25519
 * verification. Keys and signatures are Base64 blobs of a two-byte algorithm, an eight-byte key id
 * and then the key or signature. readSignatureFile splits the four-line file. check compares the
 * algorithm and key id, then verifies the file signature and the global signature. verifyMinisign
 * and verifiedTrustedComment initialise libsodium and then call check.
 */
#include "minisign.h"

#include <QList>
#include <sodium.h>

namespace coffermaster::shell {

namespace {

constexpr QByteArrayView kUntrustedPrefix = "untrusted comment:";
constexpr QByteArrayView kTrustedPrefix = "trusted comment: ";
constexpr std::size_t kAlgorithmSize = 2;
constexpr std::size_t kKeyIdSize = 8;
// This is 42 bytes for a key blob and 74 for a signature blob, since libsodium's Ed25519 keys are
// 32 bytes and its signatures 64.
constexpr std::size_t kPublicKeyBlobSize = kAlgorithmSize + kKeyIdSize + crypto_sign_PUBLICKEYBYTES;
constexpr std::size_t kSignatureBlobSize = kAlgorithmSize + kKeyIdSize + crypto_sign_BYTES;

std::optional<QByteArray> strictBase64(QByteArrayView text) {
  auto decoded = QByteArray::fromBase64Encoding(text.toByteArray(), QByteArray::AbortOnBase64DecodingErrors);
  // An empty result is refused as well, so an empty line never passes as a blob.
  if (!decoded || decoded.decoded.isEmpty()) return std::nullopt;
  return std::move(decoded.decoded);
}

/// Lines without their line ends; the signing tool writes "\n", editors on Windows "\r\n".
QList<QByteArray> linesOf(QByteArrayView text) {
  QList<QByteArray> lines = text.toByteArray().split('\n');
  for (auto &line : lines) {
    if (line.endsWith('\r')) line.chop(1);
  }
  while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

std::optional<MinisignPublicKey> parseKeyLine(QByteArrayView line) {
  const auto blob = strictBase64(line.trimmed());
  // A key must use the "Ed" algorithm; its key id starts at offset 2 and the key itself at offset
  // 10.
  if (!blob || std::size_t(blob->size()) != kPublicKeyBlobSize || !blob->startsWith("Ed")) return std::nullopt;
  MinisignPublicKey key;
  std::copy_n(blob->constBegin() + kAlgorithmSize, kKeyIdSize, key.keyId.begin());
  std::copy_n(blob->constBegin() + kAlgorithmSize + kKeyIdSize, key.key.size(), key.key.begin());
  return key;
}

std::optional<MinisignPublicKey> parseKeyFile(QByteArrayView text) {
  const auto lines = linesOf(text);
  if (lines.size() != 2 || !lines[0].startsWith(kUntrustedPrefix)) return std::nullopt;
  return parseKeyLine(lines[1]);
}

bool verifyDetached(QByteArrayView signature, QByteArrayView message, const MinisignPublicKey &publicKey) {
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.data()),
                                     reinterpret_cast<const unsigned char *>(message.data()),
                                     std::size_t(message.size()), publicKey.key.data()) == 0;
}

QByteArray blake2b512(QByteArrayView message) {
  QByteArray hash(crypto_generichash_BYTES_MAX, Qt::Uninitialized);
  crypto_generichash(reinterpret_cast<unsigned char *>(hash.data()), std::size_t(hash.size()),
                     reinterpret_cast<const unsigned char *>(message.data()), std::size_t(message.size()), nullptr, 0);
  return hash;
}

} // namespace

std::optional<MinisignPublicKey> parseMinisignPublicKey(const QString &text) {
  const QByteArray trimmed = text.trimmed().toLatin1();
  if (trimmed.isEmpty()) return std::nullopt;
  // The forms are tried from smallest to largest: a bare key line, then the two-line file, then
  // that file in Base64, which parseKeyFile reads after decoding.
  if (auto key = parseKeyLine(trimmed)) return key;
  if (auto key = parseKeyFile(trimmed)) return key;
  if (const auto file = strictBase64(trimmed)) return parseKeyFile(*file);
  return std::nullopt;
}

namespace {

struct SignatureFile {
  QByteArray blob;
  QByteArray trustedComment;
  QByteArray globalSignature;
};

std::optional<SignatureFile> readSignatureFile(QByteArrayView text) {
  const auto lines = linesOf(text);
  // There must be exactly four lines: untrusted comment, signature blob, trusted comment, global
  // signature.
  if (lines.size() != 4 || !lines[0].startsWith(kUntrustedPrefix) || !lines[2].startsWith(kTrustedPrefix)) {
    return std::nullopt;
  }
  const auto blob = strictBase64(lines[1]);
  const auto globalSignature = strictBase64(lines[3]);
  if (!blob || std::size_t(blob->size()) != kSignatureBlobSize || !globalSignature ||
      std::size_t(globalSignature->size()) != crypto_sign_BYTES) {
    return std::nullopt;
  }
  // The trusted comment keeps only the text after its 17-character prefix, which is exactly what
  // the global signature covers.
  return SignatureFile{*blob, lines[2].sliced(kTrustedPrefix.size()), *globalSignature};
}

SignatureCheck check(const MinisignPublicKey &publicKey, QByteArrayView message, const SignatureFile &file) {
  const QByteArrayView algorithm = QByteArrayView(file.blob).first(kAlgorithmSize);
  const bool prehashed = algorithm == "ED";
  if (!prehashed && algorithm != "Ed") return SignatureCheck::UnsupportedAlgorithm;
  const QByteArrayView keyId = QByteArrayView(file.blob).sliced(kAlgorithmSize, kKeyIdSize);
  if (keyId != QByteArrayView(publicKey.keyId.data(), qsizetype(publicKey.keyId.size()))) return SignatureCheck::WrongKey;

  // The size check in readSignatureFile leaves exactly 64 bytes here, the length
  // crypto_sign_verify_detached reads.
  const QByteArrayView signature = QByteArrayView(file.blob).sliced(kAlgorithmSize + kKeyIdSize);
  const bool signedMessage = prehashed ? verifyDetached(signature, blake2b512(message), publicKey)
                                       : verifyDetached(signature, message, publicKey);
  if (!signedMessage) return SignatureCheck::BadSignature;
  // The global signature signs the 64 signature bytes followed by the trusted comment text, so an
  // edited or transplanted comment fails here even when the file signature holds.
  if (!verifyDetached(file.globalSignature, signature.toByteArray() + file.trustedComment, publicKey)) {
    return SignatureCheck::BadTrustedComment;
  }
  return SignatureCheck::Valid;
}

} // namespace

SignatureCheck verifyMinisign(const MinisignPublicKey &publicKey, QByteArrayView message, QByteArrayView signatureFile) {
  // sodium_init returns 0 or 1 when libsodium is ready and a negative value only on failure, so
  // repeated calls pass.
  if (sodium_init() < 0) return SignatureCheck::Malformed;
  const auto file = readSignatureFile(signatureFile);
  return file ? check(publicKey, message, *file) : SignatureCheck::Malformed;
}

std::optional<QByteArray> verifiedTrustedComment(const MinisignPublicKey &publicKey, QByteArrayView message,
                                                 QByteArrayView signatureFile) {
  if (sodium_init() < 0) return std::nullopt;
  const auto file = readSignatureFile(signatureFile);
  if (!file || check(publicKey, message, *file) != SignatureCheck::Valid) return std::nullopt;
  return file->trustedComment;
}

std::optional<QByteArray> unwrapSignatureFile(const QString &feedSignature) {
  const QByteArray text = feedSignature.trimmed().toUtf8();
  // Text that already starts with the untrusted comment is used as is; otherwise it must decode
  // from Base64 to such a text.
  if (text.startsWith(kUntrustedPrefix)) return text;
  auto file = strictBase64(text);
  if (file && file->startsWith(kUntrustedPrefix)) return file;
  return std::nullopt;
}

} // namespace coffermaster::shell
