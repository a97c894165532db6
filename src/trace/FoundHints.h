#pragma once
// What the trace found, in the hints file's form (-infoout): the memory at the
// end, each byte as the segment that loaded it last lists it, in ranges of
// one kind, with the entries and labels of the hints.

#include "trace/HintsFile.h"
#include "trace/PlanState.h"

namespace trace {

// Needs SetLineStarts first, which may make a word two plain bytes.
Hints SummarizeFound(const PlanState& state);

}  // namespace trace
