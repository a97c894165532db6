#include "trace/FoundHints.h"

namespace trace {

Hints SummarizeFound(const PlanState& state) {
  Hints found;
  found.entries = state.hints.entries;
  for (const uint16_t at : state.foundEntries) found.entries.push_back({at, 0});
  found.labels = state.hints.labels;
  found.inlines = state.hints.inlines;
  found.comments = state.hints.comments;
  for (uint32_t at = 0; at < addressCount; ++at) {
    if (state.finalOwner[at] < 0 || !state.Labelable(at)) continue;
    HintKind kind = HintKind::Data;
    switch (state.Role(static_cast<std::size_t>(state.finalOwner[at]), at)) {
      case ByteRole::Instruction:
      case ByteRole::Operand: kind = HintKind::Code; break;
      case ByteRole::Text: kind = HintKind::Text; break;
      case ByteRole::Word:
      case ByteRole::WordHigh: kind = HintKind::Words; break;
      case ByteRole::Data:
        // A BIT skip's opcode runs as code, though it is listed as a byte.
        if (state.skipOpcodes.test(at)) kind = HintKind::Code;
        // A word that a label splits still wants what it points at.
        if (state.splitWords.test(at)) kind = HintKind::Words;
        break;
    }
    const bool joins = !found.ranges.empty() && found.ranges.back().kind == kind && found.ranges.back().last + 1u == at;
    if (joins) {
      found.ranges.back().last = static_cast<uint16_t>(at);
    } else {
      found.ranges.push_back({kind, static_cast<uint16_t>(at), static_cast<uint16_t>(at), 0});
    }
  }
  return found;
}

}  // namespace trace
