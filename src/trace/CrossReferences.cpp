#include "trace/CrossReferences.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <tuple>

#include "cpu/OpcodeTable.h"
#include "trace/LabelledOperand.h"

namespace trace {

namespace {

// The instructions that change their operand in place: a write, though they
// read it first.
constexpr std::array<std::string_view, 6> changesInPlace = {"ASL", "LSR", "ROL", "ROR", "INC", "DEC"};

ReferenceKind KindOf(uint8_t opcode, const OpcodeInfo& info, OperandForm form) {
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

auto Key(const CrossReference& r) { return std::tuple(r.target, r.kind, r.from); }

}  // namespace

void FindCrossReferences(PlanState& state) {
  std::vector<CrossReference> references;
  const AddressSet& labelled = state.tables.labelled;
  const std::vector<xex::Segment>& segments = state.load.scan.segments;
  for (std::size_t s = 0; s < segments.size(); ++s) {
    const xex::Segment& segment = segments[s];
    if (segment.IsPadding()) continue;
    const uint8_t* bytes = state.file.data() + segment.dataOffset;
    const uint32_t end = uint32_t{segment.last} + 1;
    const auto byteAt = [&](uint32_t at) { return at < end ? bytes[at - segment.first] : uint8_t{0}; };
    for (uint32_t at = segment.first; at < end; ++at) {
      const ByteRole role = state.Role(s, at);
      const auto address = static_cast<uint16_t>(at);
      if (role == ByteRole::Word) {
        const auto word = static_cast<uint16_t>(byteAt(at) | byteAt(at + 1) << 8);
        if (labelled.test(word)) references.push_back({word, ReferenceKind::Pointer, address, static_cast<uint32_t>(s)});
        continue;
      }
      if (role != ByteRole::Instruction) continue;
      const uint8_t opcode = byteAt(at);
      const OpcodeInfo& info = OpcodeTable[opcode];
      const auto label =
          LabelledOperand(info.mode, address, byteAt(at + 1), byteAt(at + 2), state.tables.ImmediateAt(s, address));
      if (!label || !labelled.test(label->address)) continue;
      references.push_back({label->address, KindOf(opcode, info, label->form), address, static_cast<uint32_t>(s)});
    }
  }
  // A line that two segments list the same (a block loaded twice) is one use.
  std::sort(references.begin(), references.end(),
            [](const CrossReference& a, const CrossReference& b) { return Key(a) < Key(b); });
  references.erase(std::unique(references.begin(), references.end(),
                               [](const CrossReference& a, const CrossReference& b) { return Key(a) == Key(b); }),
                   references.end());
  state.tables.references = std::move(references);
}

}  // namespace trace
