#pragma once
// The stage of a trace that follows the pointers of the code found so far,
// and the vectors of its JMP (vector) instructions, to more code.

#include <vector>

#include "trace/PointerScan.h"
#include "trace/TraceState.h"

namespace trace {

// The pointers the kept code builds; sorts keptList.
std::vector<Pointer> KeptPointers(TraceState& state);

// Follows the pointers of the code kept so far, and the vectors its JMP
// (vector) instructions read where they are loaded, when code was kept since
// the last call. A target becomes
// code when it is handed to the OS as code (as a trusted entry), or when it
// does not read as text and the trace from it is sound; other targets are
// tried once. Returns whether new code came of them.
bool FollowPointers(TraceState& state);

}  // namespace trace
