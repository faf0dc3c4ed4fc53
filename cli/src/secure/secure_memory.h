#pragma once
// Memory for keys and opened vault content. Every allocation comes from one pool whose chunks are
// libsodium's guarded allocations (locked into RAM where the system allows it, excluded from core
// dumps), and every block is overwritten with zeros when it is given back. Secret strings, byte
// buffers and JSON documents are the standard types over this allocator:
//
//   SecretBytes key(32);                       // locked, zeroed when it goes
//   SecretString text = openRecordText(...);   // so is every copy of it
//   SecretJson record = SecretJson::parse(text);

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace coffermaster::cli {

/// Raw blocks of the locked pool; the allocator below is the way to use them.
void *allocateSecret(std::size_t bytes, std::size_t alignment);
void releaseSecret(void *block, std::size_t bytes, std::size_t alignment) noexcept;

template <class T> struct SecureAllocator {
  using value_type = T;
  SecureAllocator() noexcept = default;
  template <class U> SecureAllocator(const SecureAllocator<U> &) noexcept {}
  T *allocate(std::size_t count) { return static_cast<T *>(allocateSecret(count * sizeof(T), alignof(T))); }
  void deallocate(T *block, std::size_t count) noexcept { releaseSecret(block, count * sizeof(T), alignof(T)); }
  template <class U> bool operator==(const SecureAllocator<U> &) const noexcept { return true; }
};

using SecretString = std::basic_string<char, std::char_traits<char>, SecureAllocator<char>>;
using SecretBytes = std::vector<unsigned char, SecureAllocator<unsigned char>>;
/// JSON whose every node and string lives in the pool; objects keep the order they were read in.
using SecretJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, SecretString, bool, std::int64_t,
                                        std::uint64_t, double, SecureAllocator>;

inline SecretString secretString(std::string_view text) { return SecretString(text.data(), text.size()); }
inline std::string_view view(const SecretString &text) { return {text.data(), text.size()}; }
inline std::string_view view(const SecretBytes &bytes) {
  return {reinterpret_cast<const char *>(bytes.data()), bytes.size()};
}

/// Zeros a string that lives outside the pool (the library hands some text back in std::string).
void wipe(std::string &text) noexcept;

} // namespace coffermaster::cli
