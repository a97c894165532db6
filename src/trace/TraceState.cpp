/*
 * Sets up the state of one trace and works out where a call goes on when its routine reads data
 * placed after it. WayBack and InlineEntry both ask RuleOf, which keeps each answer in
 * inlineRules.
 */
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

InlineRule TraceState::RuleOf(uint16_t routine) {
  for (const auto& [known, rule] : inlineRules) {
    if (known == routine) return rule;
  }
  InlineRule rule = InlineRuleOf(memory, routine);
  // A hint replaces the rule worked out from the routine's code; of several hints for one routine
  // the last wins.
  for (const auto& [hinted, hintedRule] : input.inlineRoutines) {
    if (hinted == routine) rule = hintedRule;
  }
  inlineRules.emplace_back(routine, rule);
  return rule;
}

uint32_t TraceState::WayBack(const Instruction& call, uint16_t address) {
  const uint32_t next = After(call, address);
  // Without hints, a target that cannot take inline data returns here, so that inlineRules,
  // searched linearly, stays short.
  if (input.inlineRoutines.empty() && !MayTakeInlineData(memory, call.target)) return next;
  return AfterInlineData(memory, RuleOf(call.target), next);
}

std::optional<uint16_t> TraceState::InlineEntry(const Instruction& call, uint16_t address) {
  const uint32_t next = After(call, address);
  if (input.inlineRoutines.empty() && !MayTakeInlineData(memory, call.target)) return std::nullopt;
  // Both bytes of the word must lie inside memory; low byte first, $00,$20 gives $2000.
  if (RuleOf(call.target).end != InlineEnd::Address || next + 1 >= addressCount) return std::nullopt;
  return static_cast<uint16_t>(memory[next] | memory[next + 1] << 8);
}

}  // namespace trace
