#pragma once
// The stage of the listing plan that finds who uses each label: the
// instructions that call, jump or branch to it, read or write it, or build its
// address from immediates, and the words of tables that point to it. The
// listing says so in a comment before the label's line.

#include "cpu/OpcodeTable.h"
#include "plan/LabelledOperand.h"
#include "plan/PlanState.h"

namespace plan {

// How the instruction uses the label its operand names in form.
ReferenceKind UseOf(const cpu::OpcodeInfo& info, OperandForm form);

// Sets the tables' references to every label, by address, kind and the
// address they come from: the uses ClassifyBytes found, less the words
// that SetLineStarts made plain bytes. Needs NameLabels first.
void FindCrossReferences(PlanState& state);

}  // namespace plan
