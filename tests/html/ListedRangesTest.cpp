/*
 * Builds small load files, scans them and checks which address ranges ListedRanges yields. A range
 * names its segment by index, and a segment can give none, one or two ranges, depending on how it
 * lies around the vectors at 02E0-02E3.
 */
#include "html/ListedRanges.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/LoadFileBuilder.h"
#include "xex/LoadScan.h"

namespace {

// Both ends are inclusive, in the segment and in the expected pairs.
struct RangeCase {
  const char* title;
  uint16_t first;
  uint16_t last;
  std::vector<std::pair<uint16_t, uint16_t>> ranges;
};

// The listing shows the loader's vectors as report lines: their bytes get no
// line, and the bytes after INITAD come before the part that ends with it.
TEST(ListedRanges, LeavesOutTheVectorsAndKeepsTheLoadOrder) {
  const RangeCase cases[] = {
      {"plain bytes", 0x2000, 0x20FF, {{0x2000, 0x20FF}}},
      {"the run vector alone", 0x02E0, 0x02E1, {}},
      {"the init vector alone", 0x02E2, 0x02E3, {}},
      {"both vectors", 0x02E0, 0x02E3, {}},
      {"bytes below the run vector", 0x02DE, 0x02E1, {{0x02DE, 0x02DF}}},
      {"bytes after the init vector", 0x02E2, 0x02E5, {{0x02E4, 0x02E5}}},
      {"bytes on both sides", 0x02D0, 0x02EF, {{0x02D0, 0x02DF}, {0x02E4, 0x02EF}}},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.title);
    // Inclusive ends make the length last - first + 1: 02D0 to 02EF is 32 bytes, of which 16 and
    // 12 are listed and the 4 vector bytes are not.
    const Bytes file = LoadFileBuilder().Segment(c.first, Bytes(c.last - c.first + 1u, 0x20));
    const xex::LoadScan scan = xex::ScanLoadFile(file);
    ASSERT_EQ(scan.segments.size(), 1u);
    std::vector<std::pair<uint16_t, uint16_t>> got;
    for (const html::ListedRange& range : html::ListedRanges(scan.segments)) {
      EXPECT_EQ(range.segment, 0u);
      got.emplace_back(range.first, range.last);
    }
    EXPECT_EQ(got, c.ranges);
  }
}

TEST(ListedRanges, PaddingLoadsNothingAndIsNotListed) {
  const Bytes file = LoadFileBuilder().Segment(0x2000, {0x60}).Segment(0x0000, {0x00});
  const xex::LoadScan scan = xex::ScanLoadFile(file);
  // The scan still counts the padding as a segment, so it is ListedRanges that drops it.
  ASSERT_EQ(scan.segments.size(), 2u);
  const std::vector<html::ListedRange> ranges = html::ListedRanges(scan.segments);
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_EQ(ranges[0].segment, 0u);
}

}  // namespace
