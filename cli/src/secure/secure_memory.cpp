#include "secure/secure_memory.h"

#include <memory_resource>
#include <new>

#include <sodium.h>

namespace coffermaster::cli {

namespace {

// libsodium places a guarded allocation so that it ends at a guard page; a block whose size is a
// multiple of the alignment therefore starts aligned. The pool asks for large chunks rarely, so
// the guard pages and the locking cost little.
class GuardedChunks final : public std::pmr::memory_resource {
  void *do_allocate(std::size_t bytes, std::size_t alignment) override {
    const std::size_t rounded = (bytes + alignment - 1) / alignment * alignment;
    void *chunk = sodium_malloc(rounded);
    if (chunk == nullptr) throw std::bad_alloc();
    return chunk;
  }
  void do_deallocate(void *chunk, std::size_t, std::size_t) override { sodium_free(chunk); }
  bool do_is_equal(const std::pmr::memory_resource &other) const noexcept override { return this == &other; }
};

std::pmr::memory_resource &securePool() {
  if (sodium_init() < 0) throw std::bad_alloc();
  static GuardedChunks chunks;
  static std::pmr::synchronized_pool_resource pool{&chunks};
  return pool;
}

} // namespace

void *allocateSecret(std::size_t bytes, std::size_t alignment) { return securePool().allocate(bytes, alignment); }

void releaseSecret(void *block, std::size_t bytes, std::size_t alignment) noexcept {
  sodium_memzero(block, bytes);
  securePool().deallocate(block, bytes, alignment);
}

void wipe(std::string &text) noexcept {
  sodium_memzero(text.data(), text.capacity());
  text.clear();
}

} // namespace coffermaster::cli
