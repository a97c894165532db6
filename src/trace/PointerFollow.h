#pragma once
// The stage of a trace that follows the pointers of the code found so far,
// the vectors of its JMP (vector) instructions and its split tables, to more
// code, and marks the tables it reads with indexed operands as data.

#include <vector>

#include "trace/PointerScan.h"
#include "trace/TraceState.h"

namespace trace {

// The pointers the kept code builds, and what it reads of tables when tables
// is not null; sorts keptList.
std::vector<Pointer> KeptPointers(TraceState& state, TableReads* tables = nullptr);

// Follows the pointers of the code kept so far, and the vectors its JMP
// (vector) instructions read where they are loaded, when code was kept since
// the last call, the display lists it sets (DisplayList.h), marked as
// tableData, and the pairs of split tables that make entries (SplitTables.h),
// first of all marking as tableData the addresses that indexed operands
// read, and the vectors, where no trusted way runs. A target becomes
// code when it is handed to the OS as code (as a trusted entry), or when it
// does not read as text and the trace from it is sound; other targets are
// tried once. Returns whether new code came of them.
bool FollowPointers(TraceState& state);

}  // namespace trace
