#include "trace/TraceState.h"

#include "trace/InlineData.h"

namespace trace {

namespace {

AddressSet Without(AddressSet set, const AddressSet& taken) {
  set.Remove(taken);
  return set;
}

}  // namespace

TraceState::TraceState(const TraceInput& input, uint64_t budget, bool breakCalls)
    : memory(*input.memory),
      input(input),
      runnable(Without(input.executable, input.dataStops)),
      breakCalls(breakCalls),
      budget(budget),
      flags(addressCount),
      predHead(std::make_unique_for_overwrite<int32_t[]>(addressCount)) {}

uint32_t TraceState::WayBack(const Instruction& call, uint16_t address) {
  const uint32_t next = After(call, address);
  if (input.inlineRoutines.empty() && !MayTakeInlineData(memory, call.target)) return next;
  for (const auto& [routine, rule] : inlineRules) {
    if (routine == call.target) return AfterInlineData(memory, rule, next);
  }
  InlineRule rule = InlineRuleOf(memory, call.target);
  for (const auto& [routine, hinted] : input.inlineRoutines) {
    if (routine == call.target) rule = hinted;
  }
  inlineRules.emplace_back(call.target, rule);
  return AfterInlineData(memory, rule, next);
}

}  // namespace trace
