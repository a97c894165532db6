#include "trace/CrossReferences.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <tuple>

namespace trace {

namespace {

// The instructions that change their operand in place: a write, though they
// read it first.
constexpr std::array<std::string_view, 6> changesInPlace = {"ASL", "LSR", "ROL", "ROR", "INC", "DEC"};

// The segment stays out of the key, so the same use in two segments compares equal.
auto Key(const CrossReference& r) { return std::tuple(r.target, r.kind, r.from); }

}  // namespace

ReferenceKind UseOf(uint8_t opcode, const OpcodeInfo& info, OperandForm form) {
  // Tested before the opcode: an immediate that builds an address does not access the label.
  if (form != OperandForm::Address) return ReferenceKind::Address;
  if (info.mode == AddrMode::Relative) return ReferenceKind::Branch;
  if (opcode == opcodeJsr) return ReferenceKind::Call;
  if (opcode == opcodeJmp) return ReferenceKind::Jump;
  if (info.reads == 0) return ReferenceKind::Write;
  const std::string_view mnemonic(info.mnemonic);
  if (std::find(changesInPlace.begin(), changesInPlace.end(), mnemonic) != changesInPlace.end())
    return ReferenceKind::Write;
  return ReferenceKind::Read;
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

}  // namespace trace
