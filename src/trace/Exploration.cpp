/*
 * Follows control flow with a stack of addresses. An address is marked when popped, and its ways
 * on are pushed unless explored. The flags stay in the state, so later calls skip that code.
 */
#include "trace/Exploration.h"

namespace trace {

void Explore(TraceState& state, uint16_t entry) {
  if (!state.Runnable(entry) || state.Has(entry, explored)) return;
  std::vector<uint16_t> stack{entry};
  while (!stack.empty()) {
    const uint16_t at = stack.back();
    stack.pop_back();
    // An address can be pushed twice before it is explored; the repeat costs no budget.
    if (state.Has(at, explored)) continue;
    if (state.budget == 0) return;
    --state.budget;
    state.flags[at] |= explored;
    state.fresh.push_back(at);
    const Instruction instruction = state.Decode(at);
    if (!state.Fits(instruction, at)) continue;
    const auto follow = [&](uint32_t to, bool dependsOn) {
      if (!state.Runnable(to)) return;
      const auto target = static_cast<uint16_t>(to);
      // Recorded even when the target is already explored, since this instruction depends on it
      // too.
      if (dependsOn) state.AddPredecessor(target, at);
      if (!state.Has(target, explored)) stack.push_back(target);
    };
    const uint32_t back = instruction.flow == cpu::Flow::Call ? state.WayBack(instruction, at) : 0;
    ForEachWay(instruction, After(instruction, at), back,
               [&](uint32_t to, Way way) { follow(to, way != Way::IntoCall); });
    // A far call goes on to the word after it, as a call.
    if (instruction.flow == cpu::Flow::Call) {
      if (const auto entry = state.InlineEntry(instruction, at)) follow(*entry, false);
    }
  }
}

}  // namespace trace
