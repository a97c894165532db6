/*
 * Works by elimination: a fresh instruction counts as sound until Sound refutes it, and Judge then
 * carries the refutation back along the predecessor edges. Sound looks only one step ahead and
 * relies on the unsound flags set so far, so a loop with no bad way out stays sound. Rejudge sends
 * all explored instructions through the same steps again.
 */
#include "trace/Soundness.h"

#include "xex/AtariFacts.h"

namespace trace {

namespace {

// A way on from an instruction: into hinted data is a sound end; outside the
// executable bytes it is sound only for a jump or call (the ROM, say).
bool WayIsSound(const TraceState& state, uint32_t to, bool outsideIsSound) {
  if (to >= addressCount) return false;
  // Tested before the executable bytes, so hinted data is a sound end even outside them.
  if (state.input.dataStops.Test(to)) return true;
  if (!state.input.executable.Test(to)) return outsideIsSound;
  return state.Has(to, explored) && !state.Has(to, unsound);
}

bool Sound(TraceState& state, uint16_t at) {
  if (state.Has(at, keptTrusted)) return true;
  const Instruction instruction = state.Decode(at);
  if (!state.Fits(instruction, at)) return false;
  const uint32_t next = After(instruction, at);
  for (uint32_t byte = at; byte < next; ++byte) {
    if (state.tableData.Test(byte)) return false;
  }
  switch (instruction.flow) {
    case cpu::Flow::Next: return WayIsSound(state, next, false);
    case cpu::Flow::Call:
      return PlausibleTarget(state, instruction.target) && WayIsSound(state, state.WayBack(instruction, at), false);
    // One sound way is enough, so data behind a branch that is always taken does not refute it.
    case cpu::Flow::Branch: return WayIsSound(state, next, false) || WayIsSound(state, instruction.target, false);
    case cpu::Flow::Jump:
      return PlausibleTarget(state, instruction.target) && WayIsSound(state, instruction.target, true);
    case cpu::Flow::Return: return true;
    case cpu::Flow::IndirectJump: return PlausibleTarget(state, instruction.operand);
    case cpu::Flow::Break:
    case cpu::Flow::Invalid: break;
  }
  return false;
}

}  // namespace

bool PlausibleTarget(const TraceState& state, uint16_t target) {
  return state.input.executable.Test(target) || xex::SystemCode(target);
}

// The fresh instructions start out sound. Earlier instructions never depend
// on later ones: their successors were explored with them.
void Judge(TraceState& state) {
  std::vector<uint16_t> queue;
  for (uint16_t at : state.fresh) {
    // The order does not matter: an instruction passed here before its successor is marked is
    // looked at again through the queue.
    if (!Sound(state, at)) {
      state.flags[at] |= unsound;
      queue.push_back(at);
    }
  }
  state.fresh.clear();
  while (!queue.empty()) {
    const uint16_t at = queue.back();
    queue.pop_back();
    for (int32_t edge = state.FirstPredecessor(at); edge >= 0; edge = state.predNext[static_cast<std::size_t>(edge)]) {
      const uint16_t from = state.predFrom[static_cast<std::size_t>(edge)];
      // Marking before queueing lets each instruction in at most once, so loops in the code end. A
      // branch that still has one sound way stops the spread here, and is reached again if that
      // way falls too.
      if (state.Has(from, unsound) || Sound(state, from)) continue;
      state.flags[from] |= unsound;
      queue.push_back(from);
    }
  }
}

void Rejudge(TraceState& state) {
  state.ForEachWith(explored, [&](uint16_t at) {
    state.flags[at] &= static_cast<uint8_t>(~unsound);
    state.fresh.push_back(at);
  });
  Judge(state);
  // Cleared only after Judge, because Sound reads keptTrusted.
  for (uint8_t& flag : state.flags) flag &= static_cast<uint8_t>(~(kept | keptTrusted | codeByte));
  state.keptList.clear();
  state.sortedCount = 0;
  state.routineEnds.clear();
}

}  // namespace trace
