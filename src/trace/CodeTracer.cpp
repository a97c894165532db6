#include "trace/CodeTracer.h"

#include <algorithm>

#include "trace/BreakCalls.h"
#include "trace/Exploration.h"
#include "trace/KeptCode.h"
#include "trace/PointerFollow.h"
#include "trace/RoutineSearch.h"
#include "trace/Soundness.h"
#include "trace/StringMarks.h"

namespace trace {

namespace {

// What passing over all memory costs, in instructions looked at.
constexpr uint64_t wholeMemoryCost = addressCount / 4;

TraceResult TraceWith(const TraceInput& input, uint64_t& budget, bool breakCalls) {
  // Each trace passes over the whole memory a few times, whatever it finds:
  // that is paid for first, so that thousands of init calls stay cheap.
  if (budget < wholeMemoryCost) {
    budget = 0;
    return {};
  }
  TraceState state(input, budget - wholeMemoryCost, breakCalls);
  MarkStrings(state);
  for (uint16_t entry : input.trusted) Explore(state, entry);
  Judge(state);
  for (uint16_t entry : input.trusted) Keep(state, entry, true);
  // Trusted code is code whatever follows it: a way that joins it is as sound
  // as it is.
  Rejudge(state);
  for (uint16_t entry : input.trusted) Keep(state, entry, true);
  for (;;) {
    if (FollowPointers(state)) continue;
    if (!SecondPass(state)) break;
  }
  TraceResult result;
  result.pointers = KeptPointers(state);
  result.starts = state.keptList;
  result.tableBytes = SplitTableBytes(state);
  result.displayLists = std::move(state.displayLists);
  for (const uint16_t vector : state.vectors) {
    if (state.Has(static_cast<uint16_t>(state.memory[vector] | state.memory[vector + 1] << 8), kept))
      result.vectors.push_back(vector);
  }
  const std::size_t named = std::min(input.namedEntries, input.trusted.size());
  for (std::size_t i = 0; i < named; ++i) {
    if (state.Has(input.trusted[i], kept)) result.entries.push_back(input.trusted[i]);
  }
  result.entries.insert(result.entries.end(), state.foundEntries.begin(), state.foundEntries.end());
  budget = state.budget;
  return result;
}

}  // namespace

TraceResult TraceCode(const TraceInput& input, uint64_t& budget) {
  TraceResult result = TraceWith(input, budget, false);
  // Code that sets its own BRK handler is traced again, BRK a service call.
  if (StoresBreakHandler(*input.memory, result.starts)) result = TraceWith(input, budget, true);
  return result;
}

}  // namespace trace
