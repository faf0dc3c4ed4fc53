// The minisign reader: public keys in their three forms, signature files as a feed carries them
// (text or Base64), and the release version in a trusted comment. Arbitrary input never verifies
// against the fixed key below unless it is a real signature of the fixed message.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "updater/minisign.h"
#include "updater/signed_release.h"

using namespace coffermaster::shell;

namespace {

// A throw-away key (its secret part was discarded) and what the corpus signs with it.
constexpr char kFuzzPublicKey[] = "RWSce9jIXcykZZek97dX14TfAJk/isWLrLpJOI3njmxpdMMI3B29fVyi";
constexpr char kFuzzMessage[] = "coffermaster fuzz package\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
  const QString text = QString::fromUtf8(input);
  parseMinisignPublicKey(text);
  signedReleaseVersion(input);

  static const auto key = parseMinisignPublicKey(QString::fromLatin1(kFuzzPublicKey));
  if (!key) std::abort();
  const QByteArray message(kFuzzMessage);
  const auto file = unwrapSignatureFile(text);
  const QByteArray signature = file.value_or(input);
  const SignatureCheck check = verifyMinisign(*key, message, signature);
  const auto comment = verifiedTrustedComment(*key, message, signature);
  if ((check == SignatureCheck::Valid) != comment.has_value()) std::abort();
  // A valid signature of the fixed message says nothing about another one.
  if (check == SignatureCheck::Valid && verifyMinisign(*key, message + "!", signature) == SignatureCheck::Valid) {
    std::abort();
  }
  return 0;
}
