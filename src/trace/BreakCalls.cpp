#include "trace/BreakCalls.h"

#include <algorithm>
#include <array>

namespace trace {

namespace {

constexpr std::array<uint8_t, 3> absoluteStores{0x8D, 0x8E, 0x8C};  // STA, STX, STY absolute

}  // namespace

bool StoresBreakHandler(const Memory& memory, const AddressSet& runnable) {
  constexpr std::array<uint8_t, 2> operand{breakVector & 0xFF, breakVector >> 8};
  for (auto at = memory.begin() + 1;;) {
    at = std::search(at, memory.end(), operand.begin(), operand.end());
    if (at == memory.end()) return false;
    const auto opcode = static_cast<uint32_t>(at - memory.begin()) - 1;
    if (runnable.Test(opcode) && std::find(absoluteStores.begin(), absoluteStores.end(), memory[opcode]) != absoluteStores.end())
      return true;
    ++at;
  }
}

}  // namespace trace
