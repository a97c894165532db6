#pragma once
// What the trace found, in the hints file's form (-infoout): the memory at the
// end, each byte as the segment that loaded it last lists it, in ranges of
// one kind, with the entries and labels of the hints.

#include "plan/HintsFile.h"
#include "plan/PlanState.h"

namespace plan {

// Needs SetLineStarts first, which may make a word two plain bytes.
Hints SummarizeFound(const PlanState& state);

}  // namespace plan
