#pragma once
// The stage of the listing plan that breaks each segment into lines: each
// instruction a line, and data lines of up to eight bytes of one role (text
// and screen codes up to 64 characters, so that a string is one line) that
// break where a label is wanted, so that it stands on a line, except a label
// that only indexed operands want right after another (PlanState::BreaksDataAt).
// The vectors are no line.

#include "plan/PlanState.h"

namespace plan {

// Sets lineStart on the first byte of every line. A word whose high byte is
// wanted as a label that breaks the line becomes two plain bytes. Needs ClassifyBytes first.
void SetLineStarts(PlanState& state);

}  // namespace plan
