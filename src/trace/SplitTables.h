#pragma once
// Split tables as a trace sees them: the low bytes of addresses in one table,
// the high bytes in another, read with the same index. RTS dispatch
// (LDA hi,X / PHA / LDA lo,X / PHA / RTS) goes to the address after each
// pair; a pair stored where a JMP (vector) reads it, or into the operand of a
// JMP or JSR, is jumped to. A table runs from its first pair for as long as
// its pairs point at the code, up to where the other table begins.

#include <cstdint>
#include <optional>
#include <vector>

#include "trace/PointerScan.h"
#include "trace/TraceState.h"

namespace trace {

// A byte of a split table whose pairs point at the code: one half of target,
// or of target - 1 where an RTS goes to target.
struct TableByte {
  uint16_t address = 0;
  uint16_t target = 0;
  bool high = false;
  bool beforeTarget = false;
};

// Where pair of the table sends the code, if the pair is loaded, is no code
// and lies before the other table.
std::optional<uint16_t> PairTarget(const TraceState& state, const SplitTable& table, uint32_t pair);

// The bytes apart from one pair to the next of a table of words or records:
// of 2, 3 and 4, the one whose pairs from the first point at runnable bytes,
// no text, for longest; 1 for split tables.
uint8_t StrideOf(const TraceState& state, SplitTable table);

// The bytes of the split tables of state.splitTables (not those of words,
// which are listed as the words of JMP (vector)), each from its first pair up
// to the first that does not point at kept code; tables of fewer than two
// such pairs are left out. Of a table of low bytes with a constant high byte,
// only the low bytes.
std::vector<TableByte> SplitTableBytes(const TraceState& state);

}  // namespace trace
