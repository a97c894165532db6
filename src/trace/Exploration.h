#pragma once
// The first stage of a trace: every instruction control may reach from an
// entry, whatever it is, with the edges along which one instruction's
// soundness depends on another's.

#include <cstdint>

#include "trace/TraceState.h"

namespace trace {

// Marks the instructions reachable from entry explored and fresh (for Judge),
// one budget unit each, and records for each way but the one into a call that
// the instruction it leaves depends on the one it reaches. Stops where the
// budget runs out.
void Explore(TraceState& state, uint16_t entry);

}  // namespace trace
