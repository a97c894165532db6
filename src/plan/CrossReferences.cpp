#include "plan/CrossReferences.h"

#include <algorithm>
#include <tuple>

namespace plan {

namespace {

auto Key(const CrossReference& r) { return std::tuple(r.target, r.kind, r.from); }

}  // namespace

ReferenceKind UseOf(const cpu::OpcodeInfo& info, OperandForm form) {
  if (form != OperandForm::Address) return ReferenceKind::Address;
  switch (info.flow) {
    case cpu::Flow::Branch: return ReferenceKind::Branch;
    case cpu::Flow::Call: return ReferenceKind::Call;
    case cpu::Flow::Jump: return ReferenceKind::Jump;
    default: break;
  }
  // A shift, rotate, INC or DEC changes its operand in place: a write, though
  // it reads it first.
  return info.access == cpu::Access::Write || info.access == cpu::Access::ReadModifyWrite ? ReferenceKind::Write
                                                                                : ReferenceKind::Read;
}

void FindCrossReferences(PlanState& state) {
  std::vector<CrossReference> references = std::move(state.uses);
  std::erase_if(references, [&](const CrossReference& r) {
    const ByteRole role = r.kind == ReferenceKind::Pointer ? state.Role(r.segment, r.from) : ByteRole::Word;
    return role != ByteRole::Word && role != ByteRole::SplitLow;
  });
  // A line that two segments list the same (a block loaded twice) is one use,
  // kept in the first of them, where the study page leads to it.
  std::sort(references.begin(), references.end(), [](const CrossReference& a, const CrossReference& b) {
    return std::tuple_cat(Key(a), std::tuple(a.segment)) < std::tuple_cat(Key(b), std::tuple(b.segment));
  });
  references.erase(std::unique(references.begin(), references.end(),
                               [](const CrossReference& a, const CrossReference& b) { return Key(a) == Key(b); }),
                   references.end());
  state.tables.references = std::move(references);
}

}  // namespace plan
