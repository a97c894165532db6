#include "trace/PointerFollow.h"

#include <algorithm>

#include "cpu/OpcodeTable.h"
#include "trace/Exploration.h"
#include "trace/KeptCode.h"
#include "trace/Soundness.h"
#include "trace/StringMarks.h"

namespace trace {

namespace {

void TryTarget(TraceState& state, uint16_t target, bool trusted) {
  if (!state.Runnable(target) || state.Has(target, kept)) return;
  if (trusted) {
    Explore(state, target);
    Judge(state);
    Keep(state, target, true);
  } else {
    if (state.Has(target, tried)) return;
    state.flags[target] |= tried;
    if (PointsAtText(state.memory, target)) return;
    Explore(state, target);
    Judge(state);
    if (!state.Has(target, unsound)) Keep(state, target, false);
  }
  if (state.Has(target, kept)) state.foundEntries.push_back(target);
}

// The 6502 reads the high byte of JMP ($xxFF) from $xx00.
uint16_t VectorHighByteAt(uint16_t vector) {
  return static_cast<uint16_t>((vector & 0xFF00) | ((vector + 1) & 0x00FF));
}

}  // namespace

std::vector<Pointer> KeptPointers(TraceState& state) {
  std::sort(state.keptList.begin(), state.keptList.end());
  return ScanPointers(state.memory, state.keptList, state.budget);
}

bool FollowPointers(TraceState& state) {
  if (state.keptList.size() == state.scannedCount) return false;
  const std::size_t before = state.keptList.size();
  // An address handed to the OS, or pushed for an RTS, is where code runs.
  for (const Pointer& pointer : KeptPointers(state))
    TryTarget(state, pointer.target, pointer.use == PointerUse::CodeVector || pointer.use == PointerUse::Return);
  for (std::size_t i = 0; i < before; ++i) {
    const uint16_t at = state.keptList[i];
    if (state.memory[at] != opcodeJmpIndirect) continue;
    const uint16_t vector = DecodeAt(state.memory, at).operand;
    const uint16_t high = VectorHighByteAt(vector);
    if (state.Runnable(vector) && state.Runnable(high))
      TryTarget(state, static_cast<uint16_t>(state.memory[vector] | state.memory[high] << 8), false);
  }
  state.scannedCount = before;
  return state.keptList.size() != before;
}

}  // namespace trace
