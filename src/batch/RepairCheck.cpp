#include "batch/RepairCheck.h"

#include <algorithm>
#include <vector>

namespace batch {
namespace {

struct Range {
  int32_t first;
  int32_t last;
};

// The block list merges a later range into an earlier block when they overlap
// or adjoin, or (with -gaps) when the later one starts a short way after a
// block that ends at or above $03FF and starts at or below $BFFF.
bool Merges(const Range& earlier, const Range& later, uint16_t gapLength) {
  if (later.first <= earlier.last + 1 && later.last >= earlier.first - 1) return true;
  // A gap is filled with what the image holds, so never across the hardware
  // registers, where the stores would act.
  const int32_t lowestFilledLast = later.first > xex::hardwareFirst ? xex::hardwareLast : 0x03FF;
  return earlier.last >= lowestFilledLast && earlier.first <= 0xBFFF && later.first > earlier.last + 1 &&
         later.first - earlier.last - 1 < gapLength;
}

}  // namespace

bool RepairedDiffers(const xex::LoadScan& scan, uint16_t gapLength) {
  // What follows a fault, repeated headers and $0000-$0000 segments are left out.
  if (scan.fault.code != xex::FaultCode::None) return true;
  const std::vector<xex::Segment>& segments = scan.segments;
  if (std::any_of(segments.begin(), segments.end(), [](const xex::Segment& segment) {
        return segment.afterRepeatedHeader || segment.IsPadding();
      }))
    return true;

  // The run vector is written once, last, as $02E0-$02E1 alone.
  const auto runSegments = std::count_if(segments.begin(), segments.end(),
                                         [](const xex::Segment& segment) { return segment.TouchesRunVector(); });
  std::size_t blockSegments = segments.size();
  if (runSegments > 1) return true;
  if (runSegments == 1) {
    const xex::Segment& last = segments.back();
    if (last.first != xex::runVector || last.last != xex::runVector + 1) return true;
    --blockSegments;
  }

  // Within a group (up to an init vector, or a hardware segment on its own)
  // blocks that merge are written as one. A segment that holds the init vector
  // and more after it is cut and joined again, so it counts whole.
  std::vector<Range> group;
  for (std::size_t index = 0; index < blockSegments; ++index) {
    const xex::Segment& segment = segments[index];
    const Range range{segment.first, segment.last};
    if (segment.TouchesHardware()) {
      group.clear();
      continue;
    }
    for (const Range& earlier : group) {
      if (Merges(earlier, range, gapLength)) return true;
    }
    group.push_back(range);
    if (segment.TouchesInitVector()) group.clear();
  }
  if (runSegments == 1) {
    const Range runVector{xex::runVector, xex::runVector + 1};
    for (const Range& earlier : group) {
      if (Merges(earlier, runVector, gapLength)) return true;
    }
  }
  return false;
}

}  // namespace batch
