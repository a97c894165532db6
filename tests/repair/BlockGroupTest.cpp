// The block group against a plain walk of the merge rules: the indexed search
// must pick the same block by the same rule and end the group with the same
// blocks in the same order, for any sequence of ranges and group ends.

#include "repair/BlockGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

// Ranges in hexadecimal in the failure messages.
namespace repair {
void PrintTo(const BlockRange& range, std::ostream* os) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X-%04X", range.first, range.last);
  *os << text;
}
}  // namespace repair

namespace {

using repair::BlockGroup;
using repair::MergeRule;
using repair::walkedBlockLimit;
using Range = repair::BlockRange;

// The list as the merge rules describe it: walk from the head, the first block
// that any rule takes gets the range, else it is appended. A gap fill never
// loads a gap that meets the hardware registers. Returns the rule.
MergeRule ReferenceAdd(std::vector<Range>& list, uint16_t newFirst, uint16_t newLast, uint16_t gapLength) {
  const int32_t f = newFirst;
  const int32_t l = newLast;
  for (Range& node : list) {
    const int32_t first = node.first;
    const int32_t last = node.last;
    const bool gapMeetsHardware = last + 1 <= 0xD7FF && f - 1 >= 0xD000;
    if (last >= 0x03FF && first <= 0xBFFF && f > last + 1 && f - last - 1 < gapLength && !gapMeetsHardware) {
      node.last = newLast;
      return MergeRule::GapFill;
    }
    if (f == last + 1) {
      node.last = newLast;
      return MergeRule::AdjoinsAfter;
    }
    if (l == first - 1) {
      node.first = newFirst;
      return MergeRule::AdjoinsBefore;
    }
    if (first <= f && l <= last) return MergeRule::LiesInside;
    if (f <= first && first <= l) {
      node.first = newFirst;
      if (l > last) node.last = newLast;
      return MergeRule::CoversStart;
    }
    if (f <= last && last <= l) {
      node.last = newLast;
      if (f < first) node.first = newFirst;
      return MergeRule::CoversEnd;
    }
  }
  list.push_back({newFirst, newLast});
  return MergeRule::None;
}

// The order the blocks of a group are written in: a one-byte block at an
// address of two equal bytes (other than $0000) first, the others as they came.
std::vector<Range> WrittenOrder(std::vector<Range> blocks) {
  std::stable_partition(blocks.begin(), blocks.end(), [](const Range& block) {
    return block.first == block.last && (block.first >> 8) == (block.first & 0xFF) && block.first != 0;
  });
  return blocks;
}

// One group after another, as the repair plans them.
class BlockGroups : public ::testing::Test {
 protected:
  void Start(uint16_t gapLength) { group = std::make_unique<BlockGroup>(gapLength); }

  MergeRule Add(uint16_t first, uint16_t last) { return group->Add(first, last); }

  std::vector<Range> ListedRanges() const { return group->Blocks(); }

  // Ends the group and returns what it wrote.
  std::vector<Range> Flush() {
    std::vector<Range> written;
    group->End(false, written);
    EXPECT_TRUE(group->Blocks().empty());
    return written;
  }

  std::unique_ptr<BlockGroup> group = std::make_unique<BlockGroup>(0);
};

// Windows where the rules change: the ends of the address space, the lowest
// end and the highest start of a gap fill, the ends of the hardware registers.
// Small windows make ranges meet.
constexpr std::array<int32_t, 9> windowStarts{0x0000, 0x03E0, 0x2000, 0xBFE0, 0xBFFA,
                                              0xCFF0, 0xD7F0, 0xFFC0, 0xFFF8};
constexpr std::array<uint16_t, 9> gapLengths{0, 0, 1, 2, 3, 0x10, 0x7F, 0x1000, 0xFFFF};

struct RandomRanges {
  explicit RandomRanges(uint32_t seed) : random(seed) {}

  int32_t Pick(int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(random); }

  Range Next(int32_t windowStart, int32_t windowSize) {
    // Mostly short ranges in the window; now and then a long one or one anywhere.
    const int32_t kind = Pick(0, 19);
    if (kind == 0) {
      const int32_t first = Pick(0, 0xFFFF);
      return {static_cast<uint16_t>(first), static_cast<uint16_t>(Pick(first, 0xFFFF))};
    }
    const int32_t windowEnd = std::min(windowStart + windowSize - 1, 0xFFFF);
    const int32_t first = Pick(windowStart, windowEnd);
    const int32_t longest = kind == 1 ? 0xFFFF : std::min(first + 6, windowEnd);
    return {static_cast<uint16_t>(first), static_cast<uint16_t>(Pick(first, std::min(longest, 0xFFFF)))};
  }

  std::mt19937 random;
};

TEST_F(BlockGroups, IndexedSearchMatchesTheWalk) {
  RandomRanges ranges(20240601);
  for (int sequence = 0; sequence < 3000; ++sequence) {
    const int32_t windowStart = windowStarts[ranges.Pick(0, int32_t{windowStarts.size()} - 1)];
    const int32_t windowSize = ranges.Pick(8, 80);
    const uint16_t gapLength = ranges.Pick(0, 3) == 0 ? static_cast<uint16_t>(ranges.Pick(0, 0xFFFF))
                                                      : gapLengths[ranges.Pick(0, int32_t{gapLengths.size()} - 1)];
    Start(gapLength);
    const int32_t flushOneIn = ranges.Pick(0, 1) == 0 ? 1000000 : ranges.Pick(2, 40);
    std::vector<Range> expected;
    const int32_t steps = ranges.Pick(1, 120);
    for (int32_t step = 0; step < steps; ++step) {
      if (ranges.Pick(1, flushOneIn) == 1) {
        ASSERT_EQ(Flush(), WrittenOrder(expected)) << "sequence " << sequence << " step " << step;
        expected.clear();
        continue;
      }
      const Range range = ranges.Next(windowStart, windowSize);
      const MergeRule rule = ReferenceAdd(expected, range.first, range.last, gapLength);
      ASSERT_EQ(Add(range.first, range.last), rule)
          << "sequence " << sequence << " step " << step << " adding " << testing::PrintToString(range)
          << " gaps " << gapLength;
      ASSERT_EQ(ListedRanges(), expected) << "sequence " << sequence << " step " << step;
    }
    ASSERT_EQ(Flush(), WrittenOrder(expected)) << "sequence " << sequence;
  }
}

TEST_F(BlockGroups, ListsAroundTheWalkLimitMatchTheWalk) {
  // A list that grows past the walk limit is indexed with the nodes as they
  // are by then: grown, lying over each other, or starting above $BFFF until
  // they grew below it. Ranges are added until the list is just short of,
  // at, or just past the limit, and then the merges go on.
  RandomRanges ranges(1983);
  constexpr auto limit = static_cast<int32_t>(walkedBlockLimit);
  for (const int32_t nodes : {limit - 1, limit, limit + 1, limit + 2}) {
    for (int sequence = 0; sequence < 300; ++sequence) {
      const int32_t windowStart = windowStarts[ranges.Pick(0, int32_t{windowStarts.size()} - 1)];
      const int32_t windowSize = ranges.Pick(3 * limit, 8 * limit);
      const uint16_t gapLength = gapLengths[ranges.Pick(0, int32_t{gapLengths.size()} - 1)];
      Start(gapLength);
      std::vector<Range> expected;
      for (int32_t step = 0; step < 400; ++step) {
        const bool full = std::ssize(expected) == nodes;
        const Range range = ranges.Next(windowStart, windowSize);
        std::vector<Range> after = expected;
        const MergeRule rule = ReferenceAdd(after, range.first, range.last, gapLength);
        // Short ranges and mostly new nodes until the list has its length; then
        // the merges alone.
        const bool appends = after.size() > expected.size();
        if (appends ? full : !full && (range.last - range.first > 6 || step % 2 == 0)) continue;
        expected = after;
        ASSERT_EQ(Add(range.first, range.last), rule)
            << nodes << " nodes, sequence " << sequence << " step " << step << " adding "
            << testing::PrintToString(range) << " gaps " << gapLength;
        ASSERT_EQ(ListedRanges(), expected) << nodes << " nodes, sequence " << sequence << " step " << step;
      }
      ASSERT_EQ(Flush(), WrittenOrder(expected)) << nodes << " nodes, sequence " << sequence;
    }
  }
}

TEST_F(BlockGroups, IndexTakesTheNodesAsTheyGrew) {
  // The first node grows down across $BFFF and to the end of the next while
  // the list is walked; once the list is past the limit, it is still the one
  // that a gap fill after it finds, and a range at the end of the second node.
  Start(0x10);
  EXPECT_EQ(Add(0xC010, 0xC010), MergeRule::None);
  EXPECT_EQ(Add(0xC012, 0xC012), MergeRule::None);
  EXPECT_EQ(Add(0xBFF0, 0xC00F), MergeRule::AdjoinsBefore);
  EXPECT_EQ(Add(0xC011, 0xC012), MergeRule::AdjoinsAfter);
  std::vector<Range> expected{{0xBFF0, 0xC012}, {0xC012, 0xC012}};
  for (uint16_t address = 0xC100; expected.size() <= walkedBlockLimit; address += 2) {
    EXPECT_EQ(Add(address, address), MergeRule::None);
    expected.push_back({address, address});
  }
  EXPECT_EQ(Add(0xC012, 0xC012), MergeRule::LiesInside);
  EXPECT_EQ(Add(0xC020, 0xC020), MergeRule::GapFill);
  expected.front().last = 0xC020;
  EXPECT_EQ(ListedRanges(), expected);
  EXPECT_EQ(Flush(), WrittenOrder(expected));
}

TEST_F(BlockGroups, FullListMatchesTheWalk) {
  // One-byte blocks at every other address fill the list, with gaps of one
  // byte: then any range meets several blocks, and a gap fill finds many.
  // They meet no other, so each is appended (a gap fill would take them with
  // a gap length of 2 or more).
  RandomRanges ranges(7);
  for (const uint16_t gapLength : {0, 1}) {
    Start(gapLength);
    std::vector<Range> expected;
    for (int32_t address = 0; address <= 0xFFFF; address += 2) {
      const auto first = static_cast<uint16_t>(address);
      expected.push_back({first, first});
      ASSERT_EQ(Add(first, first), MergeRule::None);
    }
    ASSERT_EQ(ListedRanges(), expected);
    for (int step = 0; step < 500; ++step) {
      const Range range = ranges.Next(windowStarts[ranges.Pick(0, int32_t{windowStarts.size()} - 1)], 64);
      const MergeRule rule = ReferenceAdd(expected, range.first, range.last, gapLength);
      ASSERT_EQ(Add(range.first, range.last), rule) << "gaps " << gapLength << " step " << step;
    }
    ASSERT_EQ(ListedRanges(), expected);
    EXPECT_EQ(Flush(), WrittenOrder(expected));
  }
}

TEST_F(BlockGroups, LastNodeTakesWhatOnlyItMeets) {
  // The hostile shape: the list is full, and every further segment meets only
  // its last node, which keeps its place in the list.
  for (int32_t address = 0; address <= 0xFFFE; address += 2) Add(static_cast<uint16_t>(address), static_cast<uint16_t>(address));
  for (int repeat = 0; repeat < 1000; ++repeat) ASSERT_EQ(Add(0xFFFE, 0xFFFE), MergeRule::LiesInside);
  EXPECT_EQ(Add(0xFFFF, 0xFFFF), MergeRule::AdjoinsAfter);
  const std::vector<Range> listed = ListedRanges();
  ASSERT_EQ(listed.size(), 32768u);
  EXPECT_EQ(listed.front(), (Range{0x0000, 0x0000}));
  EXPECT_EQ(listed.back(), (Range{0xFFFE, 0xFFFF}));
}

TEST_F(BlockGroups, RangeSentAgainGoesToItsLatestTaker) {
  // A range that comes again right away goes where it went, whether it was a
  // new block or grew one; a range that only starts the same does not, nor
  // does one after the end of the group. In a walked group and an indexed one.
  for (const std::size_t more : {std::size_t{0}, walkedBlockLimit}) {
    Start(0);
    Add(0x1000, 0x1000);
    Add(0x1004, 0x1010);
    std::vector<Range> expected{{0x1000, 0x1001}, {0x1002, 0x1010}};
    for (std::size_t count = 0; count < more; ++count) {
      const auto address = static_cast<uint16_t>(0x2000 + 2 * count);
      Add(address, address);
      expected.push_back({address, address});
    }
    EXPECT_EQ(Add(0x1002, 0x1002), MergeRule::None) << more;
    EXPECT_EQ(Add(0x1002, 0x1002), MergeRule::LiesInside) << more;
    EXPECT_EQ(Add(0x1002, 0x1003), MergeRule::AdjoinsBefore) << more;
    EXPECT_EQ(Add(0x1001, 0x1001), MergeRule::AdjoinsAfter) << more;
    EXPECT_EQ(Add(0x1001, 0x1001), MergeRule::LiesInside) << more;
    expected.push_back({0x1002, 0x1002});
    EXPECT_EQ(ListedRanges(), expected) << more;
    Flush();
    EXPECT_EQ(Add(0x1001, 0x1001), MergeRule::None) << more;
  }
}

TEST_F(BlockGroups, NodeThatGrowsOverAnotherKeepsItsPlace) {
  // The first block grows over the second; from then on it takes everything
  // the second would, and both end at the same address.
  Start(0x10);
  Add(0x1000, 0x10FF);
  Add(0x1200, 0x12FF);
  EXPECT_EQ(Add(0x1100, 0x12FF), MergeRule::AdjoinsAfter);
  EXPECT_EQ(Add(0x1280, 0x1290), MergeRule::LiesInside);
  EXPECT_EQ(ListedRanges(), (std::vector<Range>{{0x1000, 0x12FF}, {0x1200, 0x12FF}}));
  // A gap fill after the common end goes to the first of the two, and then
  // to the second once the first has moved on.
  EXPECT_EQ(Add(0x1305, 0x1305), MergeRule::GapFill);
  EXPECT_EQ(ListedRanges(), (std::vector<Range>{{0x1000, 0x1305}, {0x1200, 0x12FF}}));
  EXPECT_EQ(Flush(), (std::vector<Range>{{0x1000, 0x1305}, {0x1200, 0x12FF}}));
}

TEST_F(BlockGroups, FlushStartsAfresh) {
  // Nothing merges across the end of a group, and numbering starts again after it.
  Add(0x2000, 0x20FF);
  Add(0x3000, 0x30FF);
  EXPECT_EQ(Flush(), (std::vector<Range>{{0x2000, 0x20FF}, {0x3000, 0x30FF}}));
  EXPECT_EQ(Add(0x3100, 0x31FF), MergeRule::None);
  EXPECT_EQ(Add(0x2000, 0x20FF), MergeRule::None);
  EXPECT_EQ(Add(0x2100, 0x21FF), MergeRule::AdjoinsAfter);
  EXPECT_EQ(ListedRanges(), (std::vector<Range>{{0x3100, 0x31FF}, {0x2000, 0x21FF}}));
}

TEST_F(BlockGroups, LongGroupAfterALongGroupIsIndexedAfresh) {
  // The index of one long group must not answer for the next: the second
  // group's blocks are found only once it is indexed itself.
  for (uint16_t address = 0x4000; address < 0x4040; address += 2) Add(address, address);
  Flush();
  for (uint16_t address = 0x5000; address < 0x5006; address += 2) EXPECT_EQ(Add(address, address), MergeRule::None);
  EXPECT_EQ(Add(0x4000, 0x4000), MergeRule::None);
  EXPECT_EQ(Add(0x5001, 0x5001), MergeRule::AdjoinsAfter);
}

TEST_F(BlockGroups, GroupWritesWhatReadsAsPaddingFirstAndTheInitVectorLast) {
  Add(0x02E4, 0x02FF);
  Add(0x3000, 0x30FF);
  Add(0x3131, 0x3131);
  EXPECT_EQ(Add(0x02E2, 0x02E3), MergeRule::AdjoinsBefore);
  std::vector<Range> written;
  group->End(true, written);
  EXPECT_EQ(written, (std::vector<Range>{{0x3131, 0x3131}, {0x3000, 0x30FF}, {0x02E2, 0x02FF}}));
}

}  // namespace

// Each merge rule is its row; every rule but None has words on the report's
// line and on the page.
TEST(MergeWords, OneRowPerRuleInOrder) {
  for (std::size_t index = 0; index < repair::mergeTable.size(); ++index) {
    const repair::MergeRow& row = repair::mergeTable[index];
    EXPECT_EQ(static_cast<std::size_t>(row.rule), index);
    EXPECT_EQ(row.report.empty(), row.rule == repair::MergeRule::None);
    EXPECT_EQ(row.page.empty(), row.rule == repair::MergeRule::None);
    if (!row.report.empty()) {
      EXPECT_EQ(row.report.back(), '\n');
    }
  }
}
