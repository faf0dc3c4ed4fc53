/*
 * Move assignment, shrinking and copying for SecretBytes; bytes that are dropped are zeroed before
 * their memory goes, and a moved-from object is left empty.
 */
#include "secret_bytes.h"

#include <sodium.h>

namespace coffermaster::shell {

SecretBytes &SecretBytes::operator=(SecretBytes &&other) noexcept {
  if (this != &other) {
    // The self-check stops a self-move from wiping and then emptying its own bytes.
    wipe();
    m_bytes = std::move(other.m_bytes);
    other.m_bytes.clear();
  }
  return *this;
}

void SecretBytes::shrink(std::size_t size) {
  if (size >= m_bytes.size()) return;
  // Example: 32 bytes shrunk to 16 zero bytes 16 to 31 before resize drops them.
  sodium_memzero(m_bytes.data() + size, m_bytes.size() - size);
  m_bytes.resize(size);
}

SecretBytes SecretBytes::copy() const {
  SecretBytes duplicate(m_bytes.size());
  std::copy(m_bytes.begin(), m_bytes.end(), duplicate.m_bytes.begin());
  return duplicate;
}

void SecretBytes::wipe() {
  if (!m_bytes.empty()) sodium_memzero(m_bytes.data(), m_bytes.size());
}

} // namespace coffermaster::shell
