/*
 * Checks a set of 16-bit addresses stored as 64-bit words, with the stress on word edges and both
 * ends of memory, where shifts and counters go wrong first. Results of the range operations are
 * held against sets built one address at a time or against counts worked out by hand.
 */
#include "xex/AddressSet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

using xex::AddressSet;

// Ranges within a word, ending or starting on a word's edge, crossing one or
// many, and at both ends of memory.
const std::vector<std::pair<uint32_t, uint32_t>> ranges = {
    {0x0000, 0x0000}, {0xFFFF, 0xFFFF}, {0x0000, 0xFFFF}, {0x0005, 0x0009}, {0x0000, 0x003F},
    {0x003F, 0x0040}, {0x0040, 0x007F}, {0x0041, 0x00BE}, {0x2000, 0x2FFE}, {0x2001, 0x3000},
    {0x8000, 0xFFFF}, {0xFFC0, 0xFFFF}, {0xFFBF, 0xFFFF}, {0x0001, 0xFFFE},
};

// A range set a word at a time sets the same addresses as set one by one.
TEST(AddressSet, SetRangeSetsExactlyTheRange) {
  for (const auto& [first, last] : ranges) {
    SCOPED_TRACE(testing::Message() << std::hex << first << "-" << last);
    AddressSet set;
    set.Set(0x1000);  // kept
    set.SetRange(first, last);
    AddressSet expected;
    expected.Set(0x1000);
    // The counter has 32 bits because a 16-bit one would wrap from $FFFF to 0 and never pass a
    // last address of $FFFF.
    for (uint32_t address = first; address <= last; ++address) expected.Set(address);
    EXPECT_EQ(set, expected);
    // $1000 adds one unless the range already covers it: $0005-$0009 gives 5 + 1 = 6, and all of
    // memory gives 65536.
    EXPECT_EQ(set.Count(), last - first + 1 + (first <= 0x1000 && 0x1000 <= last ? 0 : 1));
    // There is no address before 0, and first - 1 would wrap.
    if (first > 0) {
      EXPECT_EQ(set.Test(first - 1), first - 1 == 0x1000);
    }
    if (last < 0xFFFF) {
      EXPECT_EQ(set.Test(last + 1), last + 1 == 0x1000);
    }
  }
}

TEST(AddressSet, FirstInStopsAtTheEndOfTheStretch) {
  AddressSet set;
  for (const uint32_t address : {0x0000u, 0x003Fu, 0x0040u, 0x1234u, 0xFFFFu}) set.Set(address);
  const struct {
    uint32_t from;
    uint32_t end;
    uint32_t found;
  } cases[] = {
      {0x0000, 0x10000, 0x0000}, {0x0001, 0x10000, 0x003F}, {0x003F, 0x0040, 0x003F},
      {0x0040, 0x0041, 0x0040},  {0x0041, 0x10000, 0x1234}, {0x0041, 0x1234, 0x1234},
      {0x0041, 0x1235, 0x1234},  {0x1235, 0x10000, 0xFFFF}, {0x1235, 0xFFFF, 0xFFFF},
      {0xFFFF, 0x10000, 0xFFFF}, {0x0100, 0x0100, 0x0100},  {0x0200, 0x0100, 0x0100},
  };
  // The end is exclusive and is also the answer when nothing is found, so only a result below the
  // end is a found address. From $0041, $1234 means not found when the end is $1234, and found
  // when it is $1235. An empty or reversed stretch gives its end too.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.from << " to " << c.end);
    EXPECT_EQ(set.FirstIn(c.from, c.end), c.found);
  }
  EXPECT_EQ(AddressSet{}.FirstIn(0x0000, 0x10000), 0x10000u);
}

TEST(AddressSet, ForEachVisitsTheSetAddressesInOrder) {
  AddressSet set;
  const std::vector<uint16_t> addresses = {0x0000, 0x0001, 0x003F, 0x0040, 0x7FFF, 0x8000, 0xFFC0, 0xFFFF};
  // Added from the highest down, so the rising order of the visits cannot come from the order of
  // insertion.
  for (auto it = addresses.rbegin(); it != addresses.rend(); ++it) set.Set(*it);
  std::vector<uint16_t> visited;
  set.ForEach([&](uint16_t address) { visited.push_back(address); });
  EXPECT_EQ(visited, addresses);

  set.SetRange(0x0000, 0xFFFF);
  uint32_t next = 0;
  set.ForEach([&](uint16_t address) { EXPECT_EQ(address, next++); });
  // A 32-bit count can reach $10000, which shows that $FFFF was visited and the walk then stopped.
  EXPECT_EQ(next, 0x10000u);
}

TEST(AddressSet, ResetAndRemoveTakeOutOnlyTheirAddresses) {
  AddressSet set;
  set.SetRange(0x0000, 0xFFFF);
  set.Reset(0x0000);
  set.Reset(0xFFFF);
  AddressSet taken;
  taken.SetRange(0x003F, 0x0080);
  set.Remove(taken);
  // $003F-$0080 holds $42 addresses, and the two reset before lie outside it, so nothing is
  // subtracted twice.
  EXPECT_EQ(set.Count(), 0x10000u - 2 - 0x42);
  for (const uint32_t address : {0x0000u, 0x003Fu, 0x0080u, 0xFFFFu}) EXPECT_FALSE(set.Test(address)) << address;
  for (const uint32_t address : {0x0001u, 0x003Eu, 0x0081u, 0xFFFEu}) EXPECT_TRUE(set.Test(address)) << address;
  // Remove leaves the set it is given unchanged.
  EXPECT_EQ(taken.Count(), 0x42u);
}

// A word holds 64 addresses, the lowest in bit 0.
TEST(AddressSet, AWordHoldsSixtyFourAddressesLowestFirst) {
  AddressSet set;
  set.Set(0x0040);
  set.Set(0x007F);
  EXPECT_EQ(set.Word(1), uint64_t{1} | uint64_t{1} << 63);
  EXPECT_EQ(set.Word(0), 0u);
  // The last word covers $FFC0-$FFFF, so its bit 63 is $FFFF.
  set.SetWord(AddressSet::wordCount - 1, uint64_t{1} << 63);
  EXPECT_TRUE(set.Test(0xFFFF));
  EXPECT_FALSE(set.Test(0xFFFE));
}

}  // namespace
