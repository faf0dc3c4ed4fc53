// The basic URL parser of the URL standard, state by state, for input without a base URL and
// without a state override (the only way this shell parses). The states that only a base URL
// can reach (relative, no-scheme with a base) are therefore absent: input that needs them fails.
// Validation errors that do not end parsing are not reported; they do not change the result.

#include <algorithm>

#include "url_code_points.h"
#include "whatwg_url.h"

namespace coffermaster::shell::url {

namespace {

constexpr char32_t kEof = 0xFFFFFFFF;

enum class State {
  SchemeStart, Scheme, SpecialAuthoritySlashes, SpecialAuthorityIgnoreSlashes, PathOrAuthority,
  Authority, Host, Port, File, FileSlash, FileHost, PathStart, Path, OpaquePath, Query, Fragment,
};

bool isC0ControlOrSpace(char32_t c) { return c <= 0x20; }
bool isTabOrNewline(char32_t c) { return c == U'\t' || c == U'\n' || c == U'\r'; }

bool isWindowsDriveLetter(std::u32string_view text) {
  return text.size() == 2 && isAsciiAlpha(text[0]) && (text[1] == U':' || text[1] == U'|');
}
bool isWindowsDriveLetter(std::string_view text) {
  return text.size() == 2 && isAsciiAlpha(static_cast<unsigned char>(text[0])) && (text[1] == ':' || text[1] == '|');
}
bool isNormalizedWindowsDriveLetter(std::string_view text) { return isWindowsDriveLetter(text) && text[1] == ':'; }

std::string asciiLowerCopy(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](char c) { return static_cast<char>(asciiLower(c)); });
  return out;
}
bool isSingleDot(std::string_view segment) { return segment == "." || asciiLowerCopy(segment) == "%2e"; }
bool isDoubleDot(std::string_view segment) {
  const std::string lower = asciiLowerCopy(segment);
  return lower == ".." || lower == ".%2e" || lower == "%2e." || lower == "%2e%2e";
}

// Makes one pass over the code points. A state may step m_pointer back so that the next state
// re-reads the same code point, or forward to skip one; m_text collects the text of the current
// component.
class Parser {
public:
  explicit Parser(std::u32string input) : m_input(std::move(input)) {}

  // The check comes after the step, so the end is seen as kEof once; a state that steps back at
  // the end makes the next state see kEof again before parsing stops.
  std::optional<WhatwgUrl> run() {
    for (;; ++m_pointer) {
      if (!step(at(m_pointer))) return std::nullopt;
      if (m_pointer >= static_cast<std::ptrdiff_t>(m_input.size())) return std::move(m_url);
    }
  }

private:
  char32_t at(std::ptrdiff_t index) const {
    return index >= 0 && index < static_cast<std::ptrdiff_t>(m_input.size()) ? m_input[index] : kEof;
  }
  // Looks at the code point after the current one without consuming it.
  bool remainingStartsWith(char32_t c) const { return at(m_pointer + 1) == c; }
  bool special() const { return m_url.isSpecial(); }
  bool endsAuthority(char32_t c) const {
    return c == kEof || c == U'/' || c == U'?' || c == U'#' || (special() && c == U'\\');
  }
  bool isSlash(char32_t c) const { return c == U'/' || (special() && c == U'\\'); }

  /// Runs one state on code point c; false is failure.
  bool step(char32_t c) {
    switch (m_state) {
    case State::SchemeStart:
      if (!isAsciiAlpha(c)) return false; // the no-scheme state fails without a base
      m_text.push_back(asciiLower(c));
      m_state = State::Scheme;
      return true;
    case State::Scheme:
      return scheme(c);
    case State::SpecialAuthoritySlashes:
      m_state = State::SpecialAuthorityIgnoreSlashes;
      // "//" is consumed; anything else is re-read without slashes, so "http:example.com" still
      // reaches the authority.
      if (c == U'/' && remainingStartsWith(U'/')) {
        ++m_pointer;
      } else {
        --m_pointer;
      }
      return true;
    case State::SpecialAuthorityIgnoreSlashes:
      // Any number of '/' and '\' before the authority is skipped.
      if (c != U'/' && c != U'\\') {
        m_state = State::Authority;
        --m_pointer;
      }
      return true;
    case State::PathOrAuthority:
      if (c == U'/') {
        m_state = State::Authority;
      } else {
        m_state = State::Path;
        --m_pointer;
      }
      return true;
    case State::Authority:
      return authority(c);
    case State::Host:
      return host(c);
    case State::Port:
      return port(c);
    case State::File:
      m_url.scheme = "file";
      m_url.host = UrlHost{};
      m_state = c == U'/' || c == U'\\' ? State::FileSlash : State::Path;
      if (m_state == State::Path) --m_pointer;
      return true;
    case State::FileSlash:
      m_state = c == U'/' || c == U'\\' ? State::FileHost : State::Path;
      if (m_state == State::Path) --m_pointer;
      return true;
    case State::FileHost:
      return fileHost(c);
    case State::PathStart:
      return pathStart(c);
    case State::Path:
      return path(c);
    case State::OpaquePath:
      // startsQueryOrFragment is called for its effect: '?' or '#' moves to the query or fragment
      // and is not added to the path.
      if (!startsQueryOrFragment(c) && c != kEof) appendPercentEncoded(*m_url.opaquePath, c, EncodeSet::C0Control);
      return true;
    case State::Query:
      if (c == U'#') {
        // Only '#' ends a query; a later '?' stays in it.
        startsQueryOrFragment(c);
      } else if (c != kEof) {
        appendPercentEncoded(*m_url.query, c, special() ? EncodeSet::SpecialQuery : EncodeSet::Query);
      }
      return true;
    case State::Fragment:
      if (c != kEof) appendPercentEncoded(*m_url.fragment, c, EncodeSet::Fragment);
      return true;
    }
    return false;
  }

  /// "?" starts an empty query, "#" an empty fragment; false for any other code point.
  bool startsQueryOrFragment(char32_t c) {
    if (c == U'?') {
      m_url.query.emplace();
      m_state = State::Query;
    } else if (c == U'#') {
      m_url.fragment.emplace();
      m_state = State::Fragment;
    } else {
      return false;
    }
    return true;
  }

  bool scheme(char32_t c) {
    if (isAsciiAlpha(c) || isAsciiDigit(c) || c == U'+' || c == U'-' || c == U'.') {
      m_text.push_back(asciiLower(c));
      return true;
    }
    if (c != U':') return false; // no scheme: needs a base
    m_url.scheme = encodeUtf8(m_text);
    m_text.clear();
    // A non-special scheme followed by '/' skips that slash so the next state can check for a
    // second one; otherwise the path is opaque, as in "mailto:x".
    if (m_url.scheme == "file") {
      m_state = State::File;
    } else if (special()) {
      m_state = State::SpecialAuthoritySlashes;
    } else if (remainingStartsWith(U'/')) {
      m_state = State::PathOrAuthority;
      ++m_pointer;
    } else {
      m_url.opaquePath.emplace();
      m_state = State::OpaquePath;
    }
    return true;
  }

  bool authority(char32_t c) {
    if (c == U'@') {
      // A later '@' means the earlier one was userinfo. Earlier text was already appended, so for
      // "a@b@host" the username becomes "a%40b".
      if (m_atSignSeen) m_text.insert(0, U"%40");
      m_atSignSeen = true;
      for (const char32_t codePoint : m_text) {
        // Only the first ':' separates username from password; later ones are encoded into the
        // password. Once it is seen, that holds for later '@' sections too.
        if (codePoint == U':' && !m_passwordTokenSeen) {
          m_passwordTokenSeen = true;
          continue;
        }
        appendPercentEncoded(m_passwordTokenSeen ? m_url.password : m_url.username, codePoint, EncodeSet::Userinfo);
      }
      m_text.clear();
    } else if (endsAuthority(c)) {
      if (m_atSignSeen && m_text.empty()) return false;
      // Steps back one before the first buffered code point, so after the loop's increment the
      // host state re-reads the text that followed the last '@'.
      m_pointer -= static_cast<std::ptrdiff_t>(m_text.size()) + 1;
      m_text.clear();
      m_state = State::Host;
    } else {
      m_text.push_back(c);
    }
    return true;
  }

  bool host(char32_t c) {
    // A ':' inside brackets belongs to an IPv6 address, not the port.
    if (c == U':' && !m_insideBrackets) {
      if (m_text.empty()) return false;
      return takeHost(State::Port);
    }
    if (endsAuthority(c)) {
      --m_pointer;
      // Only non-special schemes may have an empty host, which parseHost makes an Empty opaque
      // host.
      if (special() && m_text.empty()) return false;
      return takeHost(State::PathStart);
    }
    if (c == U'[') m_insideBrackets = true;
    if (c == U']') m_insideBrackets = false;
    m_text.push_back(c);
    return true;
  }

  bool takeHost(State next) {
    m_url.host = parseHost(m_text, !special());
    if (!m_url.host) return false;
    m_text.clear();
    m_state = next;
    return true;
  }

  bool port(char32_t c) {
    if (isAsciiDigit(c)) {
      m_text.push_back(c);
      return true;
    }
    if (!endsAuthority(c)) return false;
    if (!m_text.empty()) {
      std::uint32_t value = 0;
      for (const char32_t digit : m_text) {
        // The check after each digit keeps the value within uint32; leading zeros pass, so "0080"
        // is 80.
        value = value * 10 + (digit - U'0');
        if (value > 65535) return false;
      }
      const auto number = static_cast<std::uint16_t>(value);
      m_url.port = number == defaultPort(m_url.scheme) ? std::nullopt : std::optional(number);
      m_text.clear();
    }
    m_state = State::PathStart;
    --m_pointer;
    return true;
  }

  bool fileHost(char32_t c) {
    if (!(c == kEof || c == U'/' || c == U'\\' || c == U'?' || c == U'#')) {
      m_text.push_back(c);
      return true;
    }
    --m_pointer;
    if (isWindowsDriveLetter(m_text)) {
      // The drive letter stays in the buffer and becomes the first path segment.
      m_pathBuffer = encodeUtf8(m_text);
      m_text.clear();
      m_state = State::Path;
      return true;
    }
    if (!m_text.empty()) {
      m_url.host = parseHost(m_text, false);
      if (!m_url.host) return false;
      // "localhost", after case mapping by parseHost, is stored as the empty host.
      if (m_url.host->serialise() == "localhost") m_url.host = UrlHost{};
      m_text.clear();
    }
    m_state = State::PathStart;
    return true;
  }

  bool pathStart(char32_t c) {
    if (special()) {
      m_state = State::Path;
      if (c != U'/' && c != U'\\') --m_pointer;
    } else if (!startsQueryOrFragment(c) && c != kEof) {
      m_state = State::Path;
      if (c != U'/') --m_pointer;
    }
    return true;
  }

  // A segment ends at the end, at a slash, at '?' or at '#'.
  bool path(char32_t c) {
    if (!(c == kEof || isSlash(c) || c == U'?' || c == U'#')) {
      appendPercentEncoded(m_pathBuffer, c, EncodeSet::Path);
      return true;
    }
    auto &segments = m_url.path;
    if (isDoubleDot(m_pathBuffer)) {
      shortenPath();
      if (!isSlash(c)) segments.emplace_back();
    } else if (isSingleDot(m_pathBuffer)) {
      if (!isSlash(c)) segments.emplace_back();
    } else {
      // "C|" as the first file segment is normalised to "C:".
      if (m_url.scheme == "file" && segments.empty() && isWindowsDriveLetter(m_pathBuffer)) m_pathBuffer[1] = ':';
      segments.push_back(m_pathBuffer);
    }
    m_pathBuffer.clear();
    startsQueryOrFragment(c);
    return true;
  }

  void shortenPath() {
    auto &segments = m_url.path;
    if (m_url.scheme == "file" && segments.size() == 1 && isNormalizedWindowsDriveLetter(segments.front())) return;
    if (!segments.empty()) segments.pop_back();
  }

  std::u32string m_input;
  std::ptrdiff_t m_pointer = 0;
  State m_state = State::SchemeStart;
  WhatwgUrl m_url;
  std::u32string m_text;    ///< the buffer of the scheme, authority, host, port and file host states
  std::string m_pathBuffer; ///< the buffer of the path state, percent-encoded
  bool m_atSignSeen = false;
  bool m_insideBrackets = false;
  bool m_passwordTokenSeen = false;
};

} // namespace

std::optional<WhatwgUrl> parseUrl(std::string_view inputUtf8) {
  std::u32string input = decodeUtf8(inputUtf8);
  const auto first = std::find_if_not(input.begin(), input.end(), isC0ControlOrSpace);
  // The reverse search stops at first, so all-space input gives an empty string, which fails in
  // the scheme start state.
  const auto last = std::find_if_not(input.rbegin(), std::make_reverse_iterator(first), isC0ControlOrSpace).base();
  std::u32string trimmed(first, last);
  // Tabs and newlines are dropped anywhere in the input, not only at its ends.
  std::erase_if(trimmed, isTabOrNewline);
  return Parser(std::move(trimmed)).run();
}

} // namespace coffermaster::shell::url
