/*
 * Finds how far split tables run by reading them: PairTarget turns one pair into an address or
 * nothing, and its callers count up from pair 0 until a pair fails their test. StrideOf does so to
 * choose a spacing for words, SplitTableBytes to list the bytes of the other tables.
 */
#include "trace/SplitTables.h"

#include <array>

namespace trace {

namespace {

constexpr uint32_t pairsAtMost = 256;  // an index register's reach
constexpr uint32_t pairsAtLeast = 2;

}  // namespace

std::optional<uint16_t> PairTarget(const TraceState& state, const SplitTable& table, uint32_t pair) {
  const uint32_t apart = table.low < table.high ? table.high - table.low : table.low - table.high;
  const bool oneTable = table.constantHigh >= 0 || table.OfWords();
  // Tables at $3000 and $3010 have at most 16 pairs, as pair 16 would read its low byte from the
  // other table; words with a stride of 3 have at most 85.
  if (pair >= (oneTable ? pairsAtMost / table.stride : std::min(apart, pairsAtMost))) return std::nullopt;
  const uint32_t low = table.low + pair * table.stride;
  const uint32_t high = table.high + pair * table.stride;
  for (const uint32_t at : {low, high}) {
    if (at >= addressCount || !state.input.executable.Test(at) || state.Has(at, codeByte)) return std::nullopt;
  }
  const uint8_t highByte = table.constantHigh >= 0 ? static_cast<uint8_t>(table.constantHigh) : state.memory[high];
  const auto target = static_cast<uint16_t>(state.memory[low] | highByte << 8);
  // Pushed bytes $FF and $20 make $20FF, so the RTS goes to $2100.
  return table.use == SplitUse::Pushed ? static_cast<uint16_t>(target + 1) : target;
}

uint8_t StrideOf(const TraceState& state, SplitTable table) {
  if (!table.OfWords()) return 1;
  constexpr std::array<uint8_t, 3> strides{2, 3, 4};
  uint8_t best = strides[0];
  uint32_t bestPairs = 0;
  for (const uint8_t stride : strides) {
    table.stride = stride;
    uint32_t pairs = 0;
    for (std::optional<uint16_t> target; (target = PairTarget(state, table, pairs)) && state.Runnable(*target) &&
                                         !state.Has(*target, text);)
      ++pairs;
    // On a tie the smaller stride stays, and with no pairs at all the result is 2.
    if (pairs > bestPairs) {
      best = stride;
      bestPairs = pairs;
    }
  }
  return best;
}

std::vector<TableByte> SplitTableBytes(const TraceState& state) {
  std::vector<TableByte> bytes;
  for (const SplitTable& table : state.splitTables) {
    if (table.OfWords()) continue;
    uint32_t pairs = 0;
    for (std::optional<uint16_t> target; (target = PairTarget(state, table, pairs)) && state.Has(*target, kept);)
      ++pairs;
    if (pairs < pairsAtLeast) continue;
    const bool before = table.use == SplitUse::Pushed;
    for (uint32_t pair = 0; pair < pairs; ++pair) {
      // Has a value for each of these pairs, as the count above has already read them.
      const uint16_t target = *PairTarget(state, table, pair);
      bytes.push_back({static_cast<uint16_t>(table.low + pair), target, false, before});
      if (table.constantHigh < 0) bytes.push_back({static_cast<uint16_t>(table.high + pair), target, true, before});
    }
  }
  return bytes;
}

}  // namespace trace
