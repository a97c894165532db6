#pragma once
// Strings as the trace sees them: runs of printable bytes that end as C and
// CIO strings do, $00 or $9B (the ATASCII end of line), with the line
// controls $0D, $7D and $9B among them. A way through one is
// doubtful, and a pointer to one is no code.

#include <cstdint>

#include "trace/TraceState.h"

namespace trace {

// Marks as text the printable runs of runnable bytes, five or more and half
// of them letters, that a string end follows. Code has printable runs too,
// ended by an operand byte $00 or $9B now and then, but of few letters
// (JSR $285C, JSR $289B is " \( " and $9B).
void MarkStrings(TraceState& state);

// Whether a pointer to address points at a string: two printable characters
// before a string end are enough, line controls among them. Code seldom has them so: JSR $9B4C would be
// " L".
bool PointsAtText(const Memory& memory, uint16_t address);

}  // namespace trace
