/*
 * Maps request paths to files of the built web page. open canonicalises the root once and requires
 * an index.html in it. resolve asks fileBelowRoot for a real, non-hidden regular file under that
 * root and otherwise falls back to index.html. contentTypeFor picks the Content-Type from the file
 * extension.
 */
#include "web/page_files.h"

#include <algorithm>
#include <array>
#include <utility>

namespace coffermaster::server {

namespace fs = std::filesystem;

namespace {

// Matched exactly and case-sensitively against the extension; anything not listed is served as
// application/octet-stream.
constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kContentTypes{{
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".json", "application/json; charset=utf-8"},
    {".webmanifest", "application/manifest+json"},
    {".map", "application/json; charset=utf-8"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".ico", "image/x-icon"},
    {".webp", "image/webp"},
    {".woff2", "font/woff2"},
    {".woff", "font/woff"},
    {".ttf", "font/ttf"},
    {".wasm", "application/wasm"},
    {".txt", "text/plain; charset=utf-8"},
}};

bool isWithin(const fs::path &root, const fs::path &candidate) {
  const auto [rootEnd, candidateIt] = std::mismatch(root.begin(), root.end(), candidate.begin(), candidate.end());
  return rootEnd == root.end();
}

/// A name starting with a dot (".env", ".git", ".htpasswd"): never part of the built page,
/// often something an operator would not publish.
bool namesHiddenFile(const fs::path &relative) {
  return std::ranges::any_of(relative, [](const fs::path &part) {
    const std::string name = part.string();
    // A lone "." is too short to count, and ".." is a path step rather than a hidden name.
    return name.size() > 1 && name.front() == '.' && name != "..";
  });
}

} // namespace

std::string contentTypeFor(const fs::path &file) {
  const std::string extension = file.extension().string();
  for (const auto &[known, type] : kContentTypes) {
    if (extension == known) return std::string(type);
  }
  return "application/octet-stream";
}

std::optional<PageFiles> PageFiles::open(const fs::path &root) {
  std::error_code error;
  const fs::path canonical = fs::canonical(root, error);
  if (error || !fs::is_regular_file(canonical / "index.html", error)) return std::nullopt;
  return PageFiles(canonical);
}

std::optional<fs::path> PageFiles::fileBelowRoot(std::string_view requestPath) const {
  // A request path with an embedded NUL never reaches the filesystem.
  if (requestPath.find('\0') != std::string_view::npos) return std::nullopt;
  while (requestPath.starts_with('/')) requestPath.remove_prefix(1);
  // The bare root, such as "/", gives nullopt, so resolve answers index.html.
  if (requestPath.empty()) return std::nullopt;

  std::error_code error;
  // canonical() resolves "..", "." and links, so whatever the request spells, the result is
  // compared as the real file it would open. Hidden names count both as spelled and as resolved.
  const fs::path requested(requestPath);
  const fs::path candidate = fs::canonical(m_root / requested, error);
  // canonical() fails for missing files, so these fall back as well; is_regular_file rejects
  // directories, and only paths inside the canonical root pass.
  if (error || !isWithin(m_root, candidate) || !fs::is_regular_file(candidate, error)) return std::nullopt;
  // Checked twice: the spelled path catches a request naming a dot folder, and the resolved path
  // catches an ordinary name that links to a dot file.
  if (namesHiddenFile(requested) || namesHiddenFile(candidate.lexically_relative(m_root))) return std::nullopt;
  return candidate;
}

PageFile PageFiles::resolve(std::string_view requestPath) const {
  if (auto file = fileBelowRoot(requestPath)) {
    // Only paths spelled under /assets/ are marked immutable; every other file, like the fallback
    // below, may change between builds.
    const bool fingerprinted = requestPath.starts_with("/assets/");
    return PageFile{*file, contentTypeFor(*file), fingerprinted};
  }
  // The fallback for every path the page's own router handles, including missing and refused
  // files.
  return PageFile{m_root / "index.html", contentTypeFor("index.html"), false};
}

} // namespace coffermaster::server
