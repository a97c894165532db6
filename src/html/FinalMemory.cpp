/*
 * Replays the segments in file order, so that a later one overwrites an earlier one at the same
 * address. The constructor keeps the state after the last segment; InitCallHolders keeps a moving
 * owner table and samples it at each call.
 */
#include "html/FinalMemory.h"

#include <algorithm>
#include <numeric>

namespace html {

FinalMemory::FinalMemory(std::span<const xex::Segment> segments, std::span<const uint8_t> file)
    : owner(0x10000, -1), loads(0x10000, 0), memory(std::make_unique<xex::Memory>()) {
  for (std::size_t s = 0; s < segments.size(); ++s) {
    const xex::Segment& segment = segments[s];
    if (segment.IsPadding()) continue;
    // The counter is 32 bits wide so that it can pass 0xFFFF and end the loop.
    for (uint32_t at = segment.first; at <= segment.last; ++at) {
      owner[at] = static_cast<int32_t>(s);
      if (loads[at] < 2) ++loads[at];
      (*memory)[at] = file[segment.dataOffset + (at - segment.first)];
    }
  }
}

std::vector<int32_t> InitCallHolders(std::span<const xex::Segment> segments, std::span<const xex::InitCall> calls) {
  std::vector<std::size_t> order(calls.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Sorted by segment, the calls need the segments applied only once: calls after segments 5 and 2
  // apply 0 to 2, then 3 to 5.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return calls[a].segment < calls[b].segment; });
  std::vector<int32_t> holders(calls.size(), -1);
  std::vector<int32_t> owner(0x10000, -1);
  std::size_t applied = 0;
  for (const std::size_t call : order) {
    for (const std::size_t upTo = std::min(calls[call].segment + 1, segments.size()); applied < upTo; ++applied) {
      const xex::Segment& segment = segments[applied];
      if (segment.IsPadding()) continue;
      for (uint32_t at = segment.first; at <= segment.last; ++at) owner[at] = static_cast<int32_t>(applied);
    }
    // Stored under the call's original index, so the result matches calls, not the sorted order.
    holders[call] = owner[calls[call].address];
  }
  return holders;
}

}  // namespace html
