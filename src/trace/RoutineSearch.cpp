/*
 * Turns noted routine ends into new entries. SecondPass takes addresses from state.routineEnds,
 * lowest first, and has RunEndsFrom walk straight on from each; only a run that ends well goes
 * through Explore, Judge and Keep, in that order, since Judge sets the unsound flag that decides
 * whether Keep is called. The tried flag and state.budget bound the work.
 */
#include "trace/RoutineSearch.h"

#include <functional>
#include <queue>

#include "trace/Exploration.h"
#include "trace/KeptCode.h"
#include "trace/Soundness.h"
#include "trace/TextRuns.h"

namespace trace {

namespace {

bool Free(const TraceState& state, uint32_t address) {
  return state.Runnable(address) && !state.Has(address, codeByte) && !state.Has(address, text) &&
         !state.tableData.Test(address);
}

}  // namespace

bool RunEndsFrom(TraceState& state, uint16_t start) {
  for (uint32_t at = start;;) {
    if (at >= addressCount) return false;
    // This has to come before Free, which refuses code bytes; start itself does not count as
    // joining kept code.
    if (state.Has(at, kept) && at != start) return true;
    if (!Free(state, at) || state.budget == 0) return false;
    --state.budget;
    const auto here = static_cast<uint16_t>(at);
    const Instruction instruction = state.Decode(here);
    // Zeros between routines are no BRK service calls.
    if (instruction.opcode == cpu::opcodeBrk || !state.Fits(instruction, here)) return false;
    uint32_t next = After(instruction, here);
    // The operand bytes must be free too: a three-byte instruction at $2000 also needs $2001 and
    // $2002.
    for (uint32_t byte = at + 1; byte < next; ++byte) {
      if (!Free(state, byte)) return false;
    }
    switch (instruction.flow) {
      case cpu::Flow::Return:
      case cpu::Flow::IndirectJump: return true;
      case cpu::Flow::Jump: return PlausibleTarget(state, instruction.target);
      case cpu::Flow::Call:
        if (!PlausibleTarget(state, instruction.target)) return false;
        next = state.WayBack(instruction, here);
        break;
      case cpu::Flow::Branch:
        // Only the way past the branch is walked; the target merely has to be runnable.
        if (!state.Runnable(instruction.target)) return false;
        break;
      case cpu::Flow::Next:
      case cpu::Flow::Break:
      case cpu::Flow::Invalid: break;
    }
    at = next;
  }
}

namespace {

// Past the string at, and the ends and line controls after it.
uint32_t AfterString(const TraceState& state, uint32_t at) {
  while (at < addressCount && (state.Has(at, text) || state.memory[at] == 0x00 || IsLineControl(state.memory[at])))
    ++at;
  return at;
}

}  // namespace

bool SecondPass(TraceState& state) {
  const std::size_t before = state.keptList.size();
  std::priority_queue<uint16_t, std::vector<uint16_t>, std::greater<>> starts;
  for (;;) {
    // Collected anew on each round, so that ends noted while a routine is kept are still taken in
    // address order.
    for (uint16_t at : state.routineEnds) starts.push(at);
    state.routineEnds.clear();
    if (starts.empty() || state.budget == 0) break;
    const uint16_t at = starts.top();
    starts.pop();
    if (state.Has(at, tried)) continue;
    // A string after a routine's end may stand in front of the next one.
    if (state.Has(at, text)) {
      // With text at $3000-$3004 and $9B at $3005, $3006 is queued and passes the same checks as
      // any other start.
      state.flags[at] |= tried;
      const uint32_t after = AfterString(state, at);
      if (after < addressCount) starts.push(static_cast<uint16_t>(after));
      continue;
    }
    // Passed over without the tried flag, so the address can still be taken if it is noted again
    // when free.
    if (!Free(state, at)) continue;
    state.flags[at] |= tried;
    if (!RunEndsFrom(state, at)) continue;
    Explore(state, at);
    Judge(state);
    if (state.Has(at, unsound)) continue;
    Keep(state, at, false);
    if (state.Has(at, kept)) state.foundEntries.push_back(at);
  }
  return state.keptList.size() != before;
}

}  // namespace trace
