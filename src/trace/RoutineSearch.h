#pragma once
// The stage of a trace that finds routines nothing the trace saw calls:
// where a routine of the code ends, the next one may begin.

#include <cstdint>

#include "trace/TraceState.h"

namespace trace {

// Whether the straight run of instructions from start ends in RTS, RTI or a
// jump (or joins code already kept) over bytes no trace took, no string, no
// BRK and no table that the code reads (TraceState::tableData).
// Takes a budget unit per instruction.
bool RunEndsFrom(TraceState& state, uint16_t start);

// Traces, as an entry, each routine end noted so far that starts such a run,
// lowest address first, so that a run of such routines is found one after the
// other; each address is tried once. A routine end at a string is looked past
// (the string, its ends and line controls), as the stages that classify a
// table note the address after it as a routine end. Returns whether new code
// was kept.
bool SecondPass(TraceState& state);

}  // namespace trace
