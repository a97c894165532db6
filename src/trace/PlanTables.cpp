#include "trace/PlanTables.h"

#include <algorithm>

namespace trace {

std::optional<ImmediateHalf> PlanTables::ImmediateAt(std::size_t segment, uint16_t address) const {
  if (immediates.empty()) return std::nullopt;
  const auto at = std::lower_bound(immediates.begin(), immediates.end(), std::pair<uint64_t, uint16_t>(segment, address),
                                   [](const ImmediateHalf& half, const std::pair<uint64_t, uint16_t>& w) {
                                     return std::pair<uint64_t, uint16_t>(half.segment, half.instruction) < w;
                                   });
  if (at == immediates.end() || at->segment != segment || at->instruction != address) return std::nullopt;
  return *at;
}

}  // namespace trace
