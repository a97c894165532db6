#include "html/CrossReferences.h"

#include <gtest/gtest.h>

#include <vector>

#include "html/ListedRanges.h"
#include "support/LoadFileBuilder.h"
#include "trace/ListingPlan.h"
#include "xex/LoadScan.h"

namespace {

using html::ReferenceKind;

TEST(ReferenceKinds, TheTableIsInTheOrderOfTheKinds) {
  for (std::size_t i = 0; i < html::referenceKinds.size(); ++i) {
    EXPECT_EQ(static_cast<std::size_t>(html::referenceKinds[i].kind), i);
    EXPECT_FALSE(html::referenceKinds[i].text.empty());
  }
}

TEST(InstructionReferenceKind, FollowsWhatTheInstructionDoesWithTheAddress) {
  struct Case {
    uint8_t opcode;
    bool immediate;
    ReferenceKind kind;
  };
  const Case cases[] = {
      {0x20, false, ReferenceKind::Call},     // JSR
      {0x4C, false, ReferenceKind::Jump},     // JMP abs
      {0xD0, false, ReferenceKind::Branch},   // BNE
      {0x10, false, ReferenceKind::Branch},   // BPL
      {0xAD, false, ReferenceKind::Read},     // LDA abs
      {0xBD, false, ReferenceKind::Read},     // LDA abs,X
      {0x6C, false, ReferenceKind::Read},     // JMP (ind): the pointer is read
      {0x8D, false, ReferenceKind::Write},    // STA abs
      {0x8E, false, ReferenceKind::Write},    // STX abs
      {0xA9, true, ReferenceKind::Pointer},   // LDA #<label
      {0xA2, true, ReferenceKind::Pointer},   // LDX #>label
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.opcode));
    EXPECT_EQ(html::InstructionReferenceKind(c.opcode, c.immediate), c.kind);
  }
}

// A call, a read and a write of one byte, a jump to itself, a branch and the
// words of a table that point at code.
TEST(FindReferences, FindsEveryOperandThatNamesALabelByTargetInListingOrder) {
  const Bytes code = {
      0x20, 0x0C, 0x20,  // 2000 JSR $200C
      0xAD, 0x12, 0x20,  // 2003 LDA $2012
      0x8D, 0x12, 0x20,  // 2006 STA $2012
      0x4C, 0x09, 0x20,  // 2009 JMP $2009
      0xD0, 0x01,        // 200C BNE $200F
      0x60,              // 200E RTS
      0x60,              // 200F RTS
      0x00, 0x00, 0x00,  // 2010 data
  };
  const Bytes file = LoadFileBuilder().Segment(0x2000, code).Run(0x2000);
  trace::ListingPlan plan;
  trace::HintError error;
  ASSERT_NE(trace::BuildListingPlan(file, {}, false, plan, error), 0);
  const xex::LoadScan scan = xex::ScanLoadFile(file);
  const std::vector<html::ListedRange> ranges = html::ListedRanges(scan.segments);
  const std::vector<html::Reference> found = html::FindReferences(plan, scan.segments, ranges, file);
  struct Expected {
    uint16_t target;
    ReferenceKind kind;
    uint16_t line;
  };
  const Expected expected[] = {
      {0x2009, ReferenceKind::Jump, 0x2009},
      {0x200C, ReferenceKind::Call, 0x2000},
      {0x200F, ReferenceKind::Branch, 0x200C},
      {0x2012, ReferenceKind::Read, 0x2003},
      {0x2012, ReferenceKind::Write, 0x2006},
  };
  ASSERT_EQ(found.size(), std::size(expected));
  for (std::size_t i = 0; i < found.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(found[i].target, expected[i].target);
    EXPECT_EQ(found[i].kind, expected[i].kind);
    EXPECT_EQ(found[i].segment, 0u);
    EXPECT_EQ(found[i].line, expected[i].line);
  }
}

}  // namespace
