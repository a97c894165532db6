#include "trace/TraceState.h"

#include "trace/InlineData.h"

namespace trace {

TraceState::TraceState(const TraceInput& input, uint64_t budget)
    : memory(*input.memory),
      input(input),
      runnable(input.executable & ~input.dataStops),
      budget(budget),
      flags(addressCount),
      predHead(std::make_unique_for_overwrite<int32_t[]>(addressCount)),
      inlineRules(addressCount) {}

uint32_t TraceState::WayBack(const Instruction& call, uint16_t address) {
  const uint32_t next = After(call, address);
  uint16_t& known = inlineRules[call.target];
  if (known == 0) {
    InlineRule rule = InlineRuleOf(memory, call.target);
    for (const auto& [routine, hinted] : input.inlineRoutines) {
      if (routine == call.target) rule = hinted;
    }
    known = static_cast<uint16_t>((static_cast<uint16_t>(rule.end) + 1) | rule.count << 8);
  }
  const InlineRule rule{static_cast<InlineEnd>((known & 0xFF) - 1), static_cast<uint8_t>(known >> 8)};
  return AfterInlineData(memory, rule, next);
}

}  // namespace trace
