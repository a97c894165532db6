#pragma once
// The classify stage of the listing plan: what each byte of each segment is
// listed as, over the image as the listing has it while it lists that segment
// (the segments before it loaded one after the other), and the labels that
// calls for.
//
// Instructions stand where a trace took an opcode and the instruction fits in
// its stretch of the segment (the vectors end a stretch), the first one where
// two overlap; the hints' data, text, screen and word ranges rule the bytes
// of the memory at the end. The tables the trace saw the code read come
// next: split tables whose pairs point at traced code, and the words that a
// JMP (vector) reads. Of the bytes left, printable runs that read as text are
// text (TextRunAt), or their pieces between labels, and then two or more
// words in a row that point at traced code are a word table.

#include "plan/PlanState.h"

namespace plan {

// Sets the role of every byte, clears reached, and wants a label at every
// address an instruction's operand or a table's word names, and at the
// hints' labels. Needs ForceHints and TraceMoments first.
void ClassifyBytes(PlanState& state);

}  // namespace plan
