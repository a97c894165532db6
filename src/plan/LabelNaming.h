#pragma once
// The last stage of the listing plan: the labels it defines and the names
// the hints give them; the others get names made from their addresses
// (GeneratedLabel) as the listing prints them.

#include "plan/PlanState.h"

namespace plan {

// Sets the tables' labelled addresses to those wanted, and their names from
// the hints, by address; the hints' names of addresses no line lists (zero
// page, screen memory, hardware) are equates. Needs PlaceLabels first.
void NameLabels(PlanState& state);

// Fails with the hints' second label item of the lowest line whose address
// has no second label (the code of no two moments sees two segments there).
// Needs PlaceLabels first.
int CheckSecondNames(const PlanState& state, HintError& error);

// Moves the uses of the second labels that NameLabels named out of the
// tables' references into their own. Needs FindCrossReferences first.
void SeparateSecondUses(PlanState& state);

}  // namespace plan
