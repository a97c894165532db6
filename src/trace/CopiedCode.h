#pragma once
// Code that a program copies to where it runs (page 6, or the RAM under the
// OS ROM) before it jumps there: a copy loop over the traced code, the bytes
// it copies, and where they run.
//
//   LDX #0 / loop: LDA src,X / STA dst,X / INX / BNE loop     (or DEX, CPX #n, BPL, Y)
//   LDY #0 / loop: LDA (src),Y / STA (dst),Y / INY / BNE loop / INC src+1 / INC dst+1 / DEX / BNE loop
//
// The copy holds code when the traced code then jumps or calls into the
// bytes it copied.

#include <cstdint>
#include <span>
#include <vector>

#include "trace/AddressSpace.h"

namespace trace {

struct CopiedCode {
  uint16_t first = 0;  // the bytes copied, where they load
  uint16_t last = 0;
  uint16_t runAt = 0;  // where first runs
  std::vector<uint16_t> entries;  // the run addresses the code jumps or calls to, ascending
  bool operator==(const CopiedCode&) const = default;
};

// The copies the code makes of itself: starts are the first bytes of its
// instructions in memory, ascending. A copy onto or across its own bytes,
// or past $FFFF, is left out.
std::vector<CopiedCode> FindCopiedCode(const Memory& memory, std::span<const uint16_t> starts);

// The run address of the byte loaded at address, and back.
inline uint32_t RunAddressOf(const CopiedCode& copy, uint32_t address) { return address - copy.first + copy.runAt; }
inline uint32_t LoadAddressOf(const CopiedCode& copy, uint32_t run) { return run - copy.runAt + copy.first; }

}  // namespace trace
