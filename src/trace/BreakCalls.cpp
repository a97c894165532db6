/*
 * Finds absolute stores to the break vector by comparing raw bytes at the given instruction
 * starts.
 */
#include "trace/BreakCalls.h"

#include <algorithm>
#include <array>

namespace trace {

namespace {

constexpr std::array<uint8_t, 3> absoluteStores{0x8D, 0x8E, 0x8C};  // STA, STX, STY absolute

}  // namespace

bool StoresBreakHandler(const Memory& memory, std::span<const uint16_t> starts) {
  return std::any_of(starts.begin(), starts.end(), [&](uint16_t at) {
    // Starts at $FFFE and $FFFF fail before a read past memory; STA $0206 matches as 8D 06 02.
    return at + 2u < addressCount && memory[at + 1u] == (breakVector & 0xFF) && memory[at + 2u] == breakVector >> 8 &&
           std::find(absoluteStores.begin(), absoluteStores.end(), memory[at]) != absoluteStores.end();
  });
}

}  // namespace trace
