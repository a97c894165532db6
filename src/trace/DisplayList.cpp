#include "trace/DisplayList.h"

namespace trace {

namespace {

constexpr uint32_t listReach = 0x400;
constexpr uint8_t modeBits = 0x0F;
constexpr uint8_t jumpMode = 0x01;
constexpr uint8_t loadMemoryScan = 0x40;  // LMS on a mode line, JVB on a jump

}  // namespace

std::optional<DisplayList> ReadDisplayList(const Memory& memory, const AddressSet& loaded, uint16_t first) {
  DisplayList list{first, first, {}};
  for (uint32_t at = first; at < uint32_t{first} + listReach;) {
    if (at + 1 > addressCount || !loaded.Test(at)) return std::nullopt;
    const uint8_t instruction = memory[at];
    const uint8_t mode = instruction & modeBits;
    const bool withAddress = mode == jumpMode || (mode != 0 && (instruction & loadMemoryScan) != 0);
    if (!withAddress) {
      ++at;
      continue;
    }
    if (at + 3 > addressCount || !loaded.Test(at + 1) || !loaded.Test(at + 2)) return std::nullopt;
    list.words.push_back(static_cast<uint16_t>(at + 1));
    at += 3;
    if (mode == jumpMode) {
      list.end = at;
      return list;
    }
  }
  return std::nullopt;
}

}  // namespace trace
