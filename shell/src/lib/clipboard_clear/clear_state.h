#pragma once
// The clipboard arm generation: one counter per process, shared by the commands and every
// waiting wipe. Each arm and each disarm moves it on, so a wipe acts only while the counter
// still shows the generation it was armed with.

#include <atomic>
#include <cstdint>

namespace coffermaster::shell {

class ClearState {
public:
  /// Moves the counter on by one and returns the new value.
  std::uint64_t advance() { return m_generation.fetch_add(1) + 1; }

  bool isCurrent(std::uint64_t generation) const { return m_generation.load() == generation; }

private:
  std::atomic<std::uint64_t> m_generation{0};
};

} // namespace coffermaster::shell
