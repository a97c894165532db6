// The check of a repaired file finds where it does not load as its source.

#include "analysis/RepairCheck.h"

#include <gtest/gtest.h>

#include <string>

#include "support/LoadFileBuilder.h"

namespace {

// Where a repaired file does not load as its source, the check says so. The
// pairs are hand-made, each as an earlier repair wrote it for that source.
TEST(RepairDifference, FindsWhereTheRepairDoesNotKeepTheLoad) {
  const struct {
    const char* title;
    uint16_t gapLength;
    Bytes source;
    Bytes repaired;
    std::string difference;
  } cases[] = {
      {"the init vector written before others of its group", 0,
       LoadFileBuilder().Filled(0x02E4, 0x1C, 1).Filled(0x3000, 0x100, 2).Init(0x3000),
       LoadFileBuilder().Segment(0x02E2, Join({WordBytes(0x3000), Bytes(0x1C, 1)})).Filled(0x3000, 0x100, 2),
       "memory before init call 1 $3000-$30FF: loaded in the source ([0026]), not in the repaired file"},
      {"the byte of $0000-$0000 in the block that holds $0000", 0,
       LoadFileBuilder().Segment(0x0000, {1, 2, 3, 4, 5, 6}).Segment(0x0000, {0x80}),
       LoadFileBuilder().Segment(0x0000, {0x80, 2, 3, 4, 5, 6}),
       "final memory $0000: $01 in the source ([0006]), $80 in the repaired file ([0006])"},
      {"a repaired file cut short", 0,
       LoadFileBuilder().Filled(0x2000, 0x200, 1),
       LoadFileBuilder().RawSegment(0x2000, 0x21FF, Bytes(0x100, 1)),
       "the repaired file stops at [0002] Error:  Truncated file:  missing data in load block (0100 bytes missing)"},
      {"a gap filled across the hardware registers", 0x801,
       LoadFileBuilder().Filled(0xB000, 0x2000, 1).Filled(0xD800, 0x100, 2),
       LoadFileBuilder().Segment(0xB000, Join({Bytes(0x2000, 1), Bytes(0x800, 0), Bytes(0x100, 2)})),
       "memory before event 1 $D800-$D8FF: loaded in the source ([200A]), not in the repaired file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(analysis::RepairDifference(c.source, c.repaired, c.gapLength), c.difference);
  }
}

}  // namespace
