#pragma once
// The stage of a trace that takes instructions as code: the sound ones
// reachable from an entry, and on the way from a trusted entry every
// instruction up to the doubtful one.

#include <cstdint>

#include "trace/TraceState.h"

namespace trace {

// Takes the sound instructions reachable from entry as code (kept, their
// bytes codeByte, appended to keptList), and notes the address after each
// RTS, RTI or jump as a routine's end. The way from a trusted entry is trusted
// too, into every routine it calls or jumps to, and followed even where it is
// doubtful; only the two ways of a branch are judged, since one of them may
// never be taken, and a doubtful one is left out.
void Keep(TraceState& state, uint16_t entry, bool trusted);

}  // namespace trace
