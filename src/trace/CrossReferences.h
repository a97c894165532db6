#pragma once
// The stage of the listing plan that finds who uses each label: the
// instructions that call, jump or branch to it, read or write it, or build its
// address from immediates, and the words of tables that point to it. The
// listing says so in a comment before the label's line.

#include "trace/PlanState.h"

namespace trace {

// Sets the tables' references to every label, by address, kind and the
// address they come from. Needs NameLabels first.
void FindCrossReferences(PlanState& state);

}  // namespace trace
