#include "plan/LabelPlacement.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "support/LoadFileBuilder.h"
#include "plan/LineStarts.h"
#include "support/StageFixtures.h"

namespace plan {
namespace {

TEST(LabelPlacement, ALabelStandsOnTheFirstLineThatBeginsAtIt) {
  // Two instructions of three bytes at $2000; a byte at $2004 loaded again;
  // $3000-$3001 twice.
  const Bytes file = LoadFileBuilder()
                         .Segment(0x2000, Bytes(6, 0))
                         .Segment(0x2004, {0})
                         .Segment(0x3000, {0, 0})
                         .Segment(0x3000, {0, 0})
                         .bytes();
  const Hints hints;
  PlanState state(file, hints);
  for (uint16_t at : {0x2000, 0x2003}) {
    state.SetRole(0, at, ByteRole::Instruction);
    state.SetRole(0, at + 1, ByteRole::Operand);
    state.SetRole(0, at + 2, ByteRole::Operand);
  }
  for (uint16_t at : {0x2000, 0x2001, 0x2004, 0x2005, 0x3000}) state.Want(at);
  SetLineStarts(state);
  ASSERT_EQ(RolesOf(state, 0, true), "|Ioo|Ioo");
  PlaceLabels(state);
  // $2001 and $2005 are inside lines: defined from the label of the line's
  // start, which $2003 becomes. $2004 begins the line of the second segment.
  const std::vector<std::pair<uint16_t, uint32_t>> homes = {{0x2000, 0}, {0x2003, 0}, {0x2004, 1}, {0x3000, 2}};
  EXPECT_EQ(state.tables.homes, homes);
  ASSERT_EQ(state.tables.relative.size(), 2u);
  const auto relative = [&](std::size_t i) {
    const RelativeLabel& label = state.tables.relative[i];
    return std::tuple(label.segment, label.line, label.address);
  };
  EXPECT_EQ(relative(0), std::tuple(0u, 0x2000, 0x2001));
  EXPECT_EQ(relative(1), std::tuple(0u, 0x2003, 0x2005));
  EXPECT_TRUE(state.wanted.Test(0x2003));
  EXPECT_EQ(state.wanted.Count(), 6u);
}

}  // namespace
}  // namespace plan
