#pragma once
// The judgement of a trace: which explored instructions lead only to sound
// ends. An instruction is sound when its way on is sound (for a branch,
// either way; for JSR, the return; for JMP, the target), and a stop at RTS,
// RTI or JMP (vector) is sound; BRK, an undefined opcode, a byte off the
// executable addresses, a call or jump into RAM that nothing loaded and an
// instruction over a table that the code reads (TraceState::tableData) are
// not.

#include <cstdint>

#include "trace/TraceState.h"

namespace trace {

// Calls and jumps go to loaded memory, to the low pages (the zero page, the
// OS's, page 6: code may be put there at run time, and $0000 is what a jump
// to be patched holds) or to the ROM areas ($C000-$CFFF on the XL,
// $D800-$FFFF), not to the hardware registers or to the program's RAM that
// nothing loaded. JMP (vector) reads the same places.
bool PlausibleTarget(const TraceState& state, uint16_t target);

// Judges the fresh instructions by what is known of those they lead to (one
// kept on a trusted way always is sound): those found unsound are marked so,
// and so, in turn, is each instruction that depended on them and is no
// longer sound.
void Judge(TraceState& state);

// Judges every explored instruction anew, now that the trusted ways are kept
// (a way that joins one is as sound as it is), and forgets what was kept.
void Rejudge(TraceState& state);

}  // namespace trace
