/*
 * Parses JSON text through nlohmann's SAX interface. A wrapper forwards every event to the
 * library's own DOM builder but counts object and array nesting, aborting as soon as a container
 * opens beyond the bound. readJson tells a too-deep text apart from a malformed one and leaves a
 * discarded value in either failed case.
 */
#include "validation/json_reading.h"

namespace coffermaster::server {

namespace {

using nlohmann::json;

/// The library's own value builder, stopped at the first object or array beyond the bound.
class DepthBoundBuilder {
public:
  // The builder writes straight into root; false turns off its exceptions, so a parse error comes
  // back as a false result.
  DepthBoundBuilder(json &root, std::size_t maxDepth) : m_builder(root, false), m_maxDepth(maxDepth) {}

  bool null() { return m_builder.null(); }
  bool boolean(bool value) { return m_builder.boolean(value); }
  bool number_integer(json::number_integer_t value) { return m_builder.number_integer(value); }
  bool number_unsigned(json::number_unsigned_t value) { return m_builder.number_unsigned(value); }
  bool number_float(json::number_float_t value, const json::string_t &text) {
    return m_builder.number_float(value, text);
  }
  bool string(json::string_t &value) { return m_builder.string(value); }
  bool binary(json::binary_t &value) { return m_builder.binary(value); }
  bool key(json::string_t &value) { return m_builder.key(value); }
  // The depth check runs first, so the library builder never sees a container that exceeds the
  // bound.
  bool start_object(std::size_t size) { return enter() && m_builder.start_object(size); }
  bool end_object() {
    // Depth drops on each close, so siblings reuse a level: with maxDepth 2, [[1],[2]] passes,
    // while [[[1]]] stops at its third bracket.
    --m_depth;
    return m_builder.end_object();
  }
  bool start_array(std::size_t size) { return enter() && m_builder.start_array(size); }
  bool end_array() {
    --m_depth;
    return m_builder.end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t position, const std::string &token, const Exception &error) {
    return m_builder.parse_error(position, token, error);
  }

  bool tooDeep() const { return m_tooDeep; }

private:
  bool enter() {
    // The outermost container counts as depth 1, so maxDepth 1 allows {"a":1} but not {"a":[]}.
    if (++m_depth <= m_maxDepth) return true;
    m_tooDeep = true;
    return false;
  }

  nlohmann::detail::json_sax_dom_parser<json> m_builder;
  std::size_t m_maxDepth;
  std::size_t m_depth = 0;
  bool m_tooDeep = false;
};

} // namespace

JsonReading readJson(std::string_view text, std::size_t maxDepth) {
  JsonReading reading;
  DepthBoundBuilder builder(reading.value, maxDepth);
  // Any callback returning false stops the parse, so a false result covers both too-deep and
  // malformed text.
  const bool read = json::sax_parse(text.begin(), text.end(), &builder);
  if (read) {
    reading.outcome = JsonOutcome::Read;
  } else {
    reading.outcome = builder.tooDeep() ? JsonOutcome::TooDeep : JsonOutcome::Malformed;
    // Whatever was built before the stop is replaced, so callers never see a partial value.
    reading.value = json(json::value_t::discarded);
  }
  return reading;
}

} // namespace coffermaster::server
