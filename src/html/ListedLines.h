#pragma once
// The lines of a listed range, as the plan starts them.

#include <cstdint>
#include <span>

#include "html/ListedRanges.h"
#include "plan/ListingPlan.h"
#include "xex/LoadScan.h"

namespace html {

// The bytes of range's first..last in the file.
inline std::span<const uint8_t> RangeBytes(std::span<const xex::Segment> segments, const ListedRange& range,
                                           std::span<const uint8_t> file) {
  const xex::Segment& segment = segments[range.segment];
  return file.subspan(segment.dataOffset + (range.first - segment.first), uint32_t{range.last} - range.first + 1);
}

// Calls line(address, bytes) for each line of the range, in order.
template <typename Line>
void ForEachLine(const plan::ListingPlan& plan, std::span<const xex::Segment> segments, const ListedRange& range,
                 std::span<const uint8_t> file, Line line) {
  const std::span<const uint8_t> bytes = RangeBytes(segments, range, file);
  const uint32_t end = uint32_t{range.last} + 1;
  for (uint32_t at = range.first; at < end;) {
    uint32_t next = at + 1;
    while (next < end && !plan.LineStartsAt(range.segment, static_cast<uint16_t>(next))) ++next;
    line(static_cast<uint16_t>(at), bytes.subspan(at - range.first, next - at));
    at = next;
  }
}

}  // namespace html
