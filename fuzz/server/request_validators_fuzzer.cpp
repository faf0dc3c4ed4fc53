// The checks every request passes before a handler acts on it: the body's media type, the
// client version headers, and each value form of the wire format read by BodyReader, fed with
// arbitrary JSON bodies. Nothing may crash, and what is accepted must have the promised form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "accounts/account_bundle.h"
#include "http/request_body.h"
#include "system/client_policy.h"
#include "util/base64url.h"
#include "util/semver.h"
#include "validation/body_reader.h"
#include "validation/json_reading.h"
#include "validation/wire_forms.h"

using namespace coffermaster::server;
using nlohmann::json;

namespace {

// Aborting makes the fuzzer report the input as a crash whenever an accepted value breaks its
// promised form.
void require(bool condition) {
  if (!condition) std::abort();
}

void readEveryForm(const json &body) {
  ValidationErrors errors;
  BodyReader reader(body, errors);
  // Each accepted value is checked against an independent predicate: an email comes back already
  // normalised, and a name is trimmed and within 100 code points.
  if (const auto email = reader.email("email")) require(isEmailAddress(*email) && normalizeEmail(*email) == *email);
  if (const auto name = reader.text("name", 1, 100)) require(codePointCount(*name) <= 100 && trimmed(*name) == *name);
  if (const auto id = reader.uuid("id")) require(isLowercaseUuid(*id));
  // Accepted bytes must decode to exactly kHashBytes bytes. The decode result is dereferenced, so
  // decoding must also succeed.
  if (const auto hash = reader.bytes("auth_hash", kHashBytes)) require(decodeBase64Url(*hash)->size() == kHashBytes);
  if (const auto sealed = reader.envelope("encrypted_metadata")) require(!envelopeProblem(*sealed, 65536));
  if (const auto wrapped = reader.wrappedKey("wrapped_key")) require(!wrappedKeyProblem(*wrapped));
  if (const auto kdf = reader.kdf("kdf")) require(!kdfProblem(kdf->toJson()));
  if (const auto number = reader.integer("key_version", 1, 9007199254740991)) require(*number >= 1);
  // These readers run only to look for crashes; their results are not checked.
  reader.integerOrNull("expected_revision", 0, 9007199254740991);
  reader.oneOf("role", {"owner", "editor", "reader"});
  if (auto nested = reader.object("private_collection")) nested->uuid("id");
  readAccountBundle(reader);
  readPasswordMaterial(reader);
  readDeviceName(reader);
  // Whatever failed, the collected errors must turn into a 422 response.
  if (!errors.empty()) require(errors.toApiError().status == 422);
}

void checkHeaderValues(std::string_view text) {
  // Splits at the first newline into two version strings: "2.1.0\n2.0.1" gives "2.1.0" and
  // "2.0.1", and text without a newline leaves the second empty.
  const std::size_t split = text.find('\n');
  const std::string first(text.substr(0, split));
  const std::string second(split == std::string_view::npos ? std::string_view() : text.substr(split + 1));
  isJsonContentType(text);
  isLowerVersion(first, second);
  const std::map<std::string, ClientVersions> policy{{"desktop", {"2.1.0", "2.0.1"}}};
  clientVersionRefusal(policy, first, second);
  // Decoding must accept only text that encodes back to itself.
  if (const auto bytes = decodeBase64Url(text)) require(encodeBase64Url(*bytes) == text);
  isEmailAddress(normalizeEmail(text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  checkHeaderValues(text);
  const auto read = readJson(text);
  // Only objects are passed on, since BodyReader reads named members.
  if (read.outcome == JsonOutcome::Read && read.value.is_object()) readEveryForm(read.value);
  return 0;
}
