#pragma once
// The stage of the listing plan that places the labels: each one stands on
// the line that begins at its address in the segment that the code naming it
// sees when it runs (for a hints name of an init call, the segment that holds
// the address then), else on the first such line in file order; one without
// such a line is defined after the first line that holds its address, from
// the label of that line's start, which becomes a label too. Where code of
// another moment sees another segment at the address, that segment's line
// there gets a second label, which that code names.

#include "plan/PlanState.h"

namespace plan {

// Sets the tables' homes (by address), second homes and their users, and
// relative labels (by segment, line and address), and wants the lines'
// starts the relative labels count from.
// Needs SetLineStarts first.
void PlaceLabels(PlanState& state);

}  // namespace plan
