#include "trace/TraceState.h"

namespace trace {

TraceState::TraceState(const TraceInput& input, uint64_t budget)
    : memory(*input.memory),
      input(input),
      runnable(input.executable & ~input.dataStops),
      budget(budget),
      flags(addressCount),
      predHead(std::make_unique_for_overwrite<int32_t[]>(addressCount)) {}

}  // namespace trace
