#pragma once
// Key bytes that are overwritten with zeros when they go out of scope. Move-only, so no copy is
// ever left behind unwiped.

#include <cstdint>
#include <vector>

namespace coffermaster::shell {

class SecretBytes {
public:
  SecretBytes() = default;
  explicit SecretBytes(std::size_t size) : m_bytes(size) {}
  SecretBytes(std::initializer_list<std::uint8_t> bytes) : m_bytes(bytes) {}
  SecretBytes(SecretBytes &&other) noexcept : m_bytes(std::move(other.m_bytes)) { other.m_bytes.clear(); }
  SecretBytes &operator=(SecretBytes &&other) noexcept;
  SecretBytes(const SecretBytes &) = delete;
  SecretBytes &operator=(const SecretBytes &) = delete;
  ~SecretBytes() { wipe(); }

  std::uint8_t *data() { return m_bytes.data(); }
  const std::uint8_t *data() const { return m_bytes.data(); }
  std::size_t size() const { return m_bytes.size(); }
  /// Shortens to `size` bytes, wiping the cut-off tail.
  void shrink(std::size_t size);
  /// An independent copy, for a backend that must hand out what it keeps.
  SecretBytes copy() const;

private:
  void wipe();

  std::vector<std::uint8_t> m_bytes;
};

} // namespace coffermaster::shell
