#pragma once
// The first stages of the listing plan: the hints held against the load, and
// what they make of each byte of the memory at the end.

#include "plan/HintsFile.h"
#include "plan/PlanState.h"

namespace plan {

// Fails, with the error of the lowest line, when an entry of the hints lies
// in no byte loaded at the end, a comment in no loaded byte that is listed,
// or code said to run elsewhere in bytes not loaded at its moment.
// A label may name any address: outside the listed bytes it is an equate.
int CheckHints(const PlanState& state, HintError& error);

// Sets forced from the hints' ranges, the later range over the earlier, and
// places the comments in the segments that load their addresses last.
void ForceHints(PlanState& state);

}  // namespace plan
