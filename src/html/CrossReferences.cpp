/*
 * Walks the listed lines and records each operand or table word that equals a label's address. The
 * plan gives a line's role: instructions go through LabelledOperand and get their kind from the
 * opcode table, while words are pointers. The result is sorted by target at the end.
 */
#include "html/CrossReferences.h"

#include <algorithm>

#include "cpu/OpcodeTable.h"
#include "html/ListedLines.h"
#include "trace/LabelledOperand.h"

namespace html {

std::string_view ReferenceKindText(ReferenceKind kind) { return referenceKinds[static_cast<std::size_t>(kind)].text; }

ReferenceKind InstructionReferenceKind(uint8_t opcode, bool immediate) {
  // Tested before the opcode, since half an address is neither read from nor jumped to here.
  if (immediate) return ReferenceKind::Pointer;
  const OpcodeInfo& info = OpcodeTable[opcode];
  switch (info.flow) {
    case Flow::Call: return ReferenceKind::Call;
    case Flow::Jump: return ReferenceKind::Jump;
    case Flow::Branch: return ReferenceKind::Branch;
    default: break;
  }
  // Everything that is not Access::Write counts as a read, whatever else the table says.
  return info.access == Access::Write ? ReferenceKind::Write : ReferenceKind::Read;
}

std::vector<Reference> FindReferences(const trace::ListingPlan& plan, std::span<const xex::Segment> segments,
                                      std::span<const ListedRange> ranges, std::span<const uint8_t> file) {
  std::vector<Reference> references;
  for (const ListedRange& range : ranges) {
    ForEachLine(plan, segments, range, file, [&](uint16_t address, std::span<const uint8_t> bytes) {
      const trace::ByteRole role = plan.RoleAt(range.segment, address);
      if (role == trace::ByteRole::Instruction) {
        const OpcodeInfo& info = OpcodeTable[bytes[0]];
        const uint8_t byte1 = bytes.size() > 1 ? bytes[1] : 0;
        const uint8_t byte2 = bytes.size() > 2 ? bytes[2] : 0;
        const auto immediate = plan.ImmediateAt(range.segment, address);
        const auto label = trace::LabelledOperand(info.mode, address, byte1, byte2, immediate);
        if (label && plan.HasLabel(label->address)) {
          // Any form but a whole address means that the operand holds half of one, which makes it
          // a pointer.
          const bool half = label->form != trace::OperandForm::Address;
          references.push_back({label->address, InstructionReferenceKind(bytes[0], half), range.segment, address});
        }
      } else if (role == trace::ByteRole::Word) {
        // Steps by two and drops an odd last byte. Bytes 34 12 give the word 0x1234; each match
        // records the line's address, not the word's own.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
          const auto word = static_cast<uint16_t>(bytes[i] | bytes[i + 1] << 8);
          if (plan.HasLabel(word)) references.push_back({word, ReferenceKind::Pointer, range.segment, address});
        }
      }
    });
  }
  // Listing order is kept within a target.
  std::stable_sort(references.begin(), references.end(),
                   [](const Reference& a, const Reference& b) { return a.target < b.target; });
  return references;
}

}  // namespace html
