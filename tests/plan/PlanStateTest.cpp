/*
 * Looks at the planning state as its constructor leaves it, before hints or traces touch it: how
 * the file's segments are laid out, who owns and who lists an address, and which addresses may
 * take a label or start code. Later stages build on these tables.
 */
#include "plan/PlanState.h"

#include <gtest/gtest.h>

#include "support/LoadFileBuilder.h"
#include "support/StageFixtures.h"

namespace plan {
namespace {

TEST(PlanState, LaysOutEverySegmentWithItsOwners) {
  const Bytes file = LoadFileBuilder()
                         .Segment(0x2000, {1, 2, 3, 4})
                         .Segment(0x2002, {5, 6, 7, 8})            // over the first one's end
                         .Segment(0x02DE, {9, 9, 0x00, 0x20, 0, 0})  // two bytes, then the vectors
                         .RawSegment(0x0000, 0x0000, {0})          // padding
                         .bytes();
  const Hints hints;
  const PlanState state(file, hints);
  ASSERT_EQ(state.tables.segments.size(), 4u);
  EXPECT_EQ(state.tables.storage.size(), 4u + 4 + 6 + 1);
  EXPECT_EQ(state.tables.segments[1].first, 0x2002);
  EXPECT_EQ(state.tables.segments[1].bytes.size(), 4u);
  // All segments share one storage array in file order, so segment 1 begins after the 4 bytes of
  // segment 0.
  EXPECT_EQ(state.tables.segments[1].bytes.data(), state.tables.storage.data() + 4);
  // Every byte starts as data, those of the vectors included.
  EXPECT_EQ(RolesOf(state, 2), "DDDDDD");
  // The segment that loads an address last owns it; the first that lists it
  // lists it. The vectors are owned, never listed; padding owns nothing.
  const std::vector<std::tuple<uint16_t, int32_t, int32_t>> owners = {
      {0x2000, 0, 0}, {0x2002, 1, 0}, {0x2005, 1, 1}, {0x2006, -1, -1}, {0x02DF, 2, 2}, {0x02E0, 2, -1},
      {0x02E3, 2, -1}, {0x0000, -1, -1},
  };
  for (const auto& [address, finalOwner, firstLister] : owners) {
    EXPECT_EQ(state.finalOwner[address], finalOwner) << address;
    EXPECT_EQ(state.firstLister[address], firstLister) << address;
    // An address is listed exactly when some segment lists it: $02E0 has an owner but no lister,
    // so its bit stays clear.
    EXPECT_EQ(state.listed.Test(address), firstLister >= 0) << address;
  }
  EXPECT_EQ(state.budget, planTraceBudget);
}

TEST(PlanState, LabelsStandOnListedBytesOutsideTheHardwareAndCodeStartsOnLoadedOnes) {
  const Bytes file =
      LoadFileBuilder().Segment(0x2000, {0x60}).Segment(0xD000, {1}).Segment(0x02E0, {0x00, 0x20}).bytes();
  const Hints hints;
  PlanState state(file, hints);
  EXPECT_TRUE(state.Labelable(0x2000));
  EXPECT_FALSE(state.Labelable(0x2001));
  EXPECT_FALSE(state.Labelable(0xD000));
  EXPECT_FALSE(state.Labelable(0x02E0));
  EXPECT_TRUE(state.Executable(0x2000));
  EXPECT_FALSE(state.Executable(0x02E0));
  EXPECT_FALSE(state.Executable(0x2001));
  // Want drops what cannot carry a label: $D000 is hardware and $3000 is not loaded, so one of the
  // three calls counts.
  state.Want(0x2000);
  state.Want(0xD000);
  state.Want(0x3000);
  EXPECT_EQ(state.wanted.Count(), 1u);
}

}  // namespace
}  // namespace plan
