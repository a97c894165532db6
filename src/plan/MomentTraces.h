#pragma once
// The trace stage of the listing plan: the code of each moment of the load.
// Each init address is traced over the memory as it is when the loader calls
// it, the run address and the hints' entries and code over the memory as it
// is at the end. A byte is code in the segment that had loaded it at the
// moment a trace ran through it, so a segment that a later one overwrites
// keeps what its own moment made of it.

#include "plan/PlanState.h"

namespace plan {

// Marks the opcodes each trace took as reached in the segment that held
// them, and in traced; records the immediates of the pointers the code
// builds, sorted by segment and instruction, the bytes of the split tables
// and the words JMP (vector) reads, by segment and address.
void TraceMoments(PlanState& state);

}  // namespace plan
