#pragma once
// ANTIC's display lists as a trace finds them: the address a program stores
// into SDLSTL (the OS copies it into DLISTL each vertical blank) or into
// DLISTL itself is a display list, never code or text. Each instruction is a
// byte: $x0 blank lines, $x1 a jump (JMP, or JVB with bit 6, which waits for
// the vertical blank and ends the list), $x2-$xF a mode line, which with bit
// 6 (LMS) is followed by the address of its screen memory.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "trace/AddressSpace.h"

namespace trace {

inline constexpr uint16_t shadowDisplayList = 0x0230;  // SDLSTL
inline constexpr uint16_t anticDisplayList = 0xD402;   // DLISTL

// Whether a pair stored with its low byte at vector sets the display list.
constexpr bool IsDisplayListVector(uint32_t vector) {
  return vector == shadowDisplayList || vector == anticDisplayList;
}

struct DisplayList {
  uint16_t first = 0;
  // Its runs of bytes, first and past the last (the address of a JMP or JVB),
  // in the order ANTIC reads them: a JMP goes on to the next.
  std::vector<std::pair<uint16_t, uint32_t>> pieces;
  std::vector<uint16_t> words;  // the low bytes of the LMS and jump addresses, in order
};

// The display list at first, if its bytes are all loaded, each piece ends in
// a JMP or JVB within the 1 KiB that ANTIC's counter reaches without a jump,
// and the list ends in a JVB or a JMP back into it, within 16 pieces.
std::optional<DisplayList> ReadDisplayList(const Memory& memory, const AddressSet& loaded, uint16_t first);

}  // namespace trace
