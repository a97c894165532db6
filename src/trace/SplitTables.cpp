#include "trace/SplitTables.h"

namespace trace {

namespace {

constexpr uint32_t pairsAtMost = 256;  // an index register's reach
constexpr uint32_t pairsAtLeast = 2;

}  // namespace

std::optional<uint16_t> PairTarget(const TraceState& state, const SplitTable& table, uint32_t pair) {
  const uint32_t apart = table.low < table.high ? table.high - table.low : table.low - table.high;
  if (pair >= std::min(apart, pairsAtMost)) return std::nullopt;
  const uint32_t low = table.low + pair;
  const uint32_t high = table.high + pair;
  for (const uint32_t at : {low, high}) {
    if (at >= addressCount || !state.input.executable.Test(at) || state.Has(at, codeByte)) return std::nullopt;
  }
  const auto target = static_cast<uint16_t>(state.memory[low] | state.memory[high] << 8);
  return table.use == SplitUse::Pushed ? static_cast<uint16_t>(target + 1) : target;
}

std::vector<TableByte> SplitTableBytes(const TraceState& state) {
  std::vector<TableByte> bytes;
  for (const SplitTable& table : state.splitTables) {
    uint32_t pairs = 0;
    for (std::optional<uint16_t> target; (target = PairTarget(state, table, pairs)) && state.Has(*target, kept);)
      ++pairs;
    if (pairs < pairsAtLeast) continue;
    const bool before = table.use == SplitUse::Pushed;
    for (uint32_t pair = 0; pair < pairs; ++pair) {
      const uint16_t target = *PairTarget(state, table, pair);
      bytes.push_back({static_cast<uint16_t>(table.low + pair), target, false, before});
      bytes.push_back({static_cast<uint16_t>(table.high + pair), target, true, before});
    }
  }
  return bytes;
}

}  // namespace trace
