#pragma once
// Routines that take data placed after their calls: they pull their own
// return address (PLA and a store at their start, or TSX and a read of
// $0101,X or $0102,X), read the bytes it points past, and return behind them.

#include <cstdint>

#include "cpu/OpcodeTable.h"
#include "trace/AddressSpace.h"
#include "trace/InlineRule.h"

namespace trace {

// What the code of the routine at address shows of the data after its calls:
// None unless it pulls its return address. Then the end is a $9B when it
// compares with #$9B; what the first branch on N or Z after its first read
// through a pointer tests ($00 for BEQ/BNE, bit 7 for BMI/BPL); else a
// constant that it adds (ADC #n); else a $00.
InlineRule InlineRuleOf(const Memory& memory, uint16_t address);

// Whether the routine at address starts as one that pulls its return address
// may (with PLA or TSX, or TSX after a one-byte instruction): most do not, and
// need no closer look.
inline bool MayTakeInlineData(const Memory& memory, uint16_t address) {
  const uint8_t first = memory[address];
  return first == cpu::opcodePla || first == cpu::opcodeTsx ||
         memory[static_cast<uint16_t>(address + 1)] == cpu::opcodeTsx;
}

// The address after the data that starts at from, $10000 or more when it
// runs past the end of memory or has no end within 256 bytes.
uint32_t AfterInlineData(const Memory& memory, InlineRule rule, uint32_t from);

}  // namespace trace
