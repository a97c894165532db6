#include "trace/KeptCode.h"

#include <algorithm>

namespace trace {

void Keep(TraceState& state, uint16_t entry, bool trusted) {
  struct Visit {
    uint16_t at;
    bool trusted;
  };
  std::vector<Visit> stack{{entry, trusted}};
  while (!stack.empty()) {
    const Visit visit = stack.back();
    stack.pop_back();
    if (!state.Runnable(visit.at) || !state.Has(visit.at, explored)) continue;
    if (state.Has(visit.at, visit.trusted ? keptTrusted : kept)) continue;
    if (state.Has(visit.at, unsound) && !visit.trusted) continue;
    const Instruction instruction = state.Decode(visit.at);
    if (!state.Fits(instruction, visit.at)) continue;
    if (!state.Has(visit.at, kept)) state.keptList.push_back(visit.at);
    state.flags[visit.at] |= visit.trusted ? kept | keptTrusted : kept;
    const uint32_t next = After(instruction, visit.at);
    for (uint32_t at = visit.at; at < next; ++at) state.flags[at] |= codeByte;
    const bool endsRoutine = instruction.flow == cpu::Flow::Return || instruction.flow == cpu::Flow::Jump ||
                             instruction.flow == cpu::Flow::IndirectJump;
    if (endsRoutine && next < addressCount) state.routineEnds.push_back(static_cast<uint16_t>(next));
    // A sound way on keeps the trust; a doubtful one is followed only where
    // it must be taken.
    const auto follow = [&](uint32_t to, bool mustBeTaken) {
      if (!state.Runnable(to) || !state.Has(to, explored)) return;
      const auto target = static_cast<uint16_t>(to);
      if (!state.Has(target, unsound) || (visit.trusted && mustBeTaken)) stack.push_back({target, visit.trusted});
    };
    const uint32_t back = instruction.flow == cpu::Flow::Call ? state.WayBack(instruction, visit.at) : 0;
    ForEachWay(instruction, next, back, [&](uint32_t to, Way way) { follow(to, way != Way::BranchWay); });
    // A far call goes on to the word after it, which is listed as the word of
    // its label, as a vector is.
    if (instruction.flow == cpu::Flow::Call) {
      if (const auto entry = state.InlineEntry(instruction, visit.at)) {
        follow(*entry, true);
        if (std::find(state.vectors.begin(), state.vectors.end(), next) == state.vectors.end())
          state.vectors.push_back(static_cast<uint16_t>(next));
      }
    }
  }
}

}  // namespace trace
