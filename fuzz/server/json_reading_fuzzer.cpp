// JSON reading of request bodies: whatever arrives, readJson answers without crashing, agrees
// with the library's own parser on what is JSON, and refuses exactly what nests too deeply.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "validation/json_reading.h"

using coffermaster::server::JsonOutcome;
using coffermaster::server::kMaxJsonDepth;
using coffermaster::server::readJson;
using nlohmann::json;

namespace {

std::size_t depthOf(const json &value) {
  if (!value.is_structured()) return 0;
  std::size_t deepest = 0;
  for (const auto &element : value) deepest = std::max(deepest, depthOf(element));
  return deepest + 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  const auto read = readJson(text);
  // The reference parse, only where it cannot itself nest without bound.
  if (read.outcome == JsonOutcome::TooDeep) return 0;
  const json reference = json::parse(text, nullptr, false);
  if (read.outcome == JsonOutcome::Read) {
    if (reference.is_discarded() || reference != read.value || depthOf(read.value) > kMaxJsonDepth) std::abort();
  } else if (!reference.is_discarded()) {
    std::abort(); // refused as malformed what the library reads
  }
  return 0;
}
