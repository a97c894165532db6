/*
 * Walks a display list as ANTIC would. The inner loop reads one piece up to its jump, and the
 * outer loop goes on at the target. An unloaded byte or a piece too long rejects the whole list.
 */
#include "trace/DisplayList.h"

#include <algorithm>

namespace trace {

namespace {

constexpr uint32_t listReach = 0x400;
constexpr std::size_t piecesAtMost = 16;
constexpr uint8_t modeBits = 0x0F;
constexpr uint8_t jumpMode = 0x01;
constexpr uint8_t loadMemoryScan = 0x40;  // LMS on a mode line, JVB on a jump

bool Loaded(const AddressSet& loaded, uint32_t first, uint32_t end) {
  for (uint32_t at = first; at < end; ++at) {
    if (at >= addressCount || !loaded.Test(at)) return false;
  }
  return true;
}

}  // namespace

std::optional<DisplayList> ReadDisplayList(const Memory& memory, const AddressSet& loaded, uint16_t first) {
  DisplayList list{first, {}, {}};
  for (uint32_t start = first;;) {
    const auto piece = static_cast<uint16_t>(start);
    uint32_t at = start;
    for (;;) {
      if (at >= start + listReach || !Loaded(loaded, at, at + 1)) return std::nullopt;
      const uint8_t instruction = memory[at];
      const uint8_t mode = instruction & modeBits;
      // Blank lines take one byte even with bit 6 set, so $70 is not read as an LMS.
      if (mode != jumpMode && (mode == 0 || (instruction & loadMemoryScan) == 0)) {
        ++at;
        continue;
      }
      if (!Loaded(loaded, at + 1, at + 3)) return std::nullopt;
      list.words.push_back(static_cast<uint16_t>(at + 1));
      at += 3;
      if (mode == jumpMode) break;
    }
    // at is past the jump's address here: $70 $41 lo hi at $2000 gives the piece $2000 to $2004.
    list.pieces.emplace_back(piece, at);
    // A JMP goes on where it points, unless a piece read already holds that;
    // JVB ends the list.
    const uint8_t jump = memory[at - 3];
    const auto target = static_cast<uint16_t>(memory[at - 2] | memory[at - 1] << 8);
    // The piece just read is included, so a JMP back into itself ends the list.
    const bool read = std::any_of(list.pieces.begin(), list.pieces.end(),
                                  [&](const auto& p) { return target >= p.first && target < p.second; });
    if ((jump & loadMemoryScan) != 0 || read) return list;
    if (list.pieces.size() == piecesAtMost) return std::nullopt;
    start = target;
  }
}

}  // namespace trace
