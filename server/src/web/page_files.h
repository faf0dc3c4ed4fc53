#pragma once
// The built page, served to browsers from --web-root. A path that names a file below the root
// answers that file, unless a part of its name starts with a dot (hidden files such as .env are
// never served); any other path answers index.html, so that the page's own router can show
// addresses such as /alle or /einladung/<token> after a reload.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace coffermaster::server {

struct PageFile {
  std::filesystem::path path;
  std::string contentType;
  bool immutable = false; ///< fingerprinted build output that may be cached for good
};

class PageFiles {
public:
  /// Fails (nullopt) when the folder or its index.html does not exist.
  static std::optional<PageFiles> open(const std::filesystem::path &root);

  /// The file that answers a decoded request path; never a file outside the root.
  PageFile resolve(std::string_view requestPath) const;

private:
  explicit PageFiles(std::filesystem::path root) : m_root(std::move(root)) {}
  std::optional<std::filesystem::path> fileBelowRoot(std::string_view requestPath) const;

  std::filesystem::path m_root; ///< canonical
};

std::string contentTypeFor(const std::filesystem::path &file);

} // namespace coffermaster::server
