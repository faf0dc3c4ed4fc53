/*
 * Makes a uniquely named temporary folder on construction and deletes it with its contents on
 * destruction.
 */
#include "support/temp_folder.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace coffermaster::cli::testing {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "coffermaster-cli-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so it needs the writable buffer of pattern.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
}

TempFolder::~TempFolder() {
  // The error_code overload keeps remove_all from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

} // namespace coffermaster::cli::testing
