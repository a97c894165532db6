#pragma once
// Finds the code in one state of memory by following the 6502's control flow
// from entry points, then from the pointers that code builds, then from
// routines that nothing the trace saw calls.
//
// A way is doubtful when it runs into BRK, an undefined opcode, a byte off the
// executable addresses, or a call or jump into RAM that nothing loaded. Each
// instruction is judged by what follows it: it is sound when its way on is
// sound (for a branch, either way; for JSR, the return; for JMP, the target),
// and a stop at RTS, RTI or JMP (vector) is sound. The way from a trusted
// entry is code up to the doubtful instruction itself (a BRK on it is code, an
// undefined opcode never is), and so is every routine it calls or jumps to; of
// its branches only the sound ways are code. Everything else is code only
// where it is sound.
//
// The stages, each over a TraceState: MarkStrings, Explore, Judge, Keep,
// FollowPointers (with FollowSplitTables), SecondPass.

#include <cstdint>
#include <vector>

#include "trace/PointerScan.h"
#include "trace/SplitTables.h"
#include "trace/TraceState.h"

namespace trace {

struct TraceResult {
  std::vector<uint16_t> starts;   // the first byte of every instruction of the code, ascending
  std::vector<Pointer> pointers;  // built by the code, in the order of their low-byte instruction
  std::vector<TableByte> tableBytes;  // of the split tables, by table and pair
  std::vector<uint16_t> vectors;      // the words that JMP (vector) reads and that point at the code
  std::vector<DisplayList> displayLists;  // that the code sets
  // Where the code starts: the named entries that are code, then the starts
  // the trace found itself (pointers' targets, routines after a routine's end).
  std::vector<uint16_t> entries;
};

// budget: the instructions the trace may still look at; the trace takes what
// it uses, and stops looking when none are left, so that a hostile file with
// thousands of init calls stays fast.
TraceResult TraceCode(const TraceInput& input, uint64_t& budget);

}  // namespace trace
