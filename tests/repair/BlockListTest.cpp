// The block list against a plain walk of the merge rules: the indexed search
// must pick the same node by the same rule, report the same, and write the
// same segments in the same order, for any sequence of ranges and flushes.

#include "repair/BlockList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "settings/RunSettings.h"
#include "file/Console.h"
#include "support/LoadFileBuilder.h"

namespace {

struct Range {
  uint16_t first;
  uint16_t last;
  bool operator==(const Range&) const = default;
};

void PrintTo(const Range& range, std::ostream* os) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X-%04X", range.first, range.last);
  *os << text;
}

// The list as the merge rules describe it: walk from the head, the first node
// that any rule takes gets the range, else it is appended. A gap fill never
// loads a gap that meets the hardware registers. Returns the report.
std::string ReferenceAdd(std::vector<Range>& list, uint16_t newFirst, uint16_t newLast, uint16_t gapLength) {
  const int32_t f = newFirst;
  const int32_t l = newLast;
  for (Range& node : list) {
    const int32_t first = node.first;
    const int32_t last = node.last;
    const bool gapMeetsHardware = last + 1 <= 0xD7FF && f - 1 >= 0xD000;
    if (last >= 0x03FF && first <= 0xBFFF && f > last + 1 && f - last - 1 < gapLength && !gapMeetsHardware) {
      node.last = newLast;
      return "Block merges with a previous block (gap fill)\n";
    }
    if (f == last + 1) {
      node.last = newLast;
      return "Block merges with a previous block\n";
    }
    if (l == first - 1) {
      node.first = newFirst;
      return "Block merges with a previous block (unexpected ordering)\n";
    }
    if (first <= f && l <= last) return "Warning:  Completely overlaps a previous block--merged\n";
    if (f <= first && first <= l) {
      node.first = newFirst;
      if (l > last) node.last = newLast;
      return "Warning:  Partially overlaps a previous block--merged\n";
    }
    if (f <= last && last <= l) {
      node.last = newLast;
      if (f < first) node.first = newFirst;
      return "Warning:  Partially overlaps a previous block--merged\n";
    }
  }
  list.push_back({newFirst, newLast});
  return "";
}

std::vector<Range> ListedRanges() {
  std::vector<Range> ranges;
  for (const BlockRange* node = runSettings.blockList; node != nullptr; node = node->next)
    ranges.push_back({node->first, node->last});
  return ranges;
}

// A destination in memory.
class MemoryFile : public CGenFile {
 public:
  int Read(void*, int, int*) override { return 0; }
  int Write(const void* buffer, int count, int* putCount) override {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    written.insert(written.end(), bytes, bytes + count);
    if (putCount != nullptr) *putCount = count;
    return 1;
  }
  int Seek(int32_t, int) override { return 1; }
  void Close() override {}

  Bytes written;
};

class BlockList : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRunSettings();
    for (std::size_t address = 0; address < image.size(); ++address)
      image[address] = static_cast<uint8_t>(address * 7 + (address >> 8));
    runSettings.image = image.data();
    runSettings.linePrefix = ";";
  }
  void TearDown() override {
    Flush();
    ResetRunSettings();
  }

  // Adds a range and returns what it printed.
  std::string Add(uint16_t first, uint16_t last) {
    console::StartCapture();
    AddBlock(first, last);
    const console::Captured printed = console::StopCapture();
    EXPECT_EQ(printed.err, "");
    return printed.out;
  }

  // Flushes into a destination in memory and returns what was written.
  Bytes Flush() {
    MemoryFile dest;
    runSettings.destOpen = 1;
    WriteBlocks(dest);
    runSettings.destOpen = 0;
    EXPECT_EQ(runSettings.blockList, nullptr);
    return dest.written;
  }

  Bytes Segments(const std::vector<Range>& ranges) const {
    Bytes bytes;
    for (const Range& range : ranges) {
      const Bytes words = Join({WordBytes(range.first), WordBytes(range.last)});
      bytes.insert(bytes.end(), words.begin(), words.end());
      bytes.insert(bytes.end(), image.begin() + range.first, image.begin() + range.last + 1);
    }
    return bytes;
  }

  std::array<uint8_t, addressSpaceSize> image{};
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

TEST_F(BlockList, IndexedSearchMatchesTheWalk) {
  RandomRanges ranges(20240601);
  for (int sequence = 0; sequence < 3000; ++sequence) {
    const int32_t windowStart = windowStarts[ranges.Pick(0, int32_t{windowStarts.size()} - 1)];
    const int32_t windowSize = ranges.Pick(8, 80);
    runSettings.gapLength = ranges.Pick(0, 3) == 0 ? static_cast<uint16_t>(ranges.Pick(0, 0xFFFF))
                                                   : gapLengths[ranges.Pick(0, int32_t{gapLengths.size()} - 1)];
    runSettings.silent = ranges.Pick(0, 9) == 0;
    const int32_t flushOneIn = ranges.Pick(0, 1) == 0 ? 1000000 : ranges.Pick(2, 40);
    std::vector<Range> expected;
    const int32_t steps = ranges.Pick(1, 120);
    for (int32_t step = 0; step < steps; ++step) {
      if (ranges.Pick(1, flushOneIn) == 1) {
        ASSERT_EQ(Flush(), Segments(expected)) << "sequence " << sequence << " step " << step;
        expected.clear();
        continue;
      }
      const Range range = ranges.Next(windowStart, windowSize);
      const std::string report = ReferenceAdd(expected, range.first, range.last, runSettings.gapLength);
      const std::string printed = Add(range.first, range.last);
      ASSERT_EQ(printed, report.empty() || runSettings.silent ? "" : ";\t\t" + report)
          << "sequence " << sequence << " step " << step << " adding " << testing::PrintToString(range)
          << " gaps " << runSettings.gapLength;
      ASSERT_EQ(ListedRanges(), expected) << "sequence " << sequence << " step " << step;
    }
    ASSERT_EQ(Flush(), Segments(expected)) << "sequence " << sequence;
  }
}

TEST_F(BlockList, ListsAroundTheWalkLimitMatchTheWalk) {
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
      runSettings.gapLength = gapLengths[ranges.Pick(0, int32_t{gapLengths.size()} - 1)];
      std::vector<Range> expected;
      for (int32_t step = 0; step < 400; ++step) {
        const bool full = std::ssize(expected) == nodes;
        const Range range = ranges.Next(windowStart, windowSize);
        std::vector<Range> after = expected;
        const std::string report = ReferenceAdd(after, range.first, range.last, runSettings.gapLength);
        // Short ranges and mostly new nodes until the list has its length; then
        // the merges alone.
        const bool appends = after.size() > expected.size();
        if (appends ? full : !full && (range.last - range.first > 6 || step % 2 == 0)) continue;
        expected = after;
        ASSERT_EQ(Add(range.first, range.last), report.empty() ? "" : ";\t\t" + report)
            << nodes << " nodes, sequence " << sequence << " step " << step << " adding "
            << testing::PrintToString(range) << " gaps " << runSettings.gapLength;
        ASSERT_EQ(ListedRanges(), expected) << nodes << " nodes, sequence " << sequence << " step " << step;
      }
      ASSERT_EQ(Flush(), Segments(expected)) << nodes << " nodes, sequence " << sequence;
    }
  }
}

TEST_F(BlockList, IndexTakesTheNodesAsTheyGrew) {
  // The first node grows down across $BFFF and to the end of the next while
  // the list is walked; once the list is past the limit, it is still the one
  // that a gap fill after it finds, and a range at the end of the second node.
  runSettings.gapLength = 0x10;
  EXPECT_EQ(Add(0xC010, 0xC010), "");
  EXPECT_EQ(Add(0xC012, 0xC012), "");
  EXPECT_EQ(Add(0xBFF0, 0xC00F), ";\t\tBlock merges with a previous block (unexpected ordering)\n");
  EXPECT_EQ(Add(0xC011, 0xC012), ";\t\tBlock merges with a previous block\n");
  std::vector<Range> expected{{0xBFF0, 0xC012}, {0xC012, 0xC012}};
  for (uint16_t address = 0xC100; expected.size() <= walkedBlockLimit; address += 2) {
    EXPECT_EQ(Add(address, address), "");
    expected.push_back({address, address});
  }
  EXPECT_EQ(Add(0xC012, 0xC012), ";\t\tWarning:  Completely overlaps a previous block--merged\n");
  EXPECT_EQ(Add(0xC020, 0xC020), ";\t\tBlock merges with a previous block (gap fill)\n");
  expected.front().last = 0xC020;
  EXPECT_EQ(ListedRanges(), expected);
  EXPECT_EQ(Flush(), Segments(expected));
}

TEST_F(BlockList, FullListMatchesTheWalk) {
  // One-byte blocks at every other address fill the list, with gaps of one
  // byte: then any range meets several nodes, and a gap fill finds many.
  // They meet no other, so each is appended.
  std::vector<Range> expected;
  for (int32_t address = 0; address <= 0xFFFF; address += 2) {
    const auto first = static_cast<uint16_t>(address);
    expected.push_back({first, first});
    ASSERT_EQ(Add(first, first), "");
  }
  ASSERT_EQ(ListedRanges(), expected);
  RandomRanges ranges(7);
  for (int step = 0; step < 1000; ++step) {
    runSettings.gapLength = gapLengths[ranges.Pick(0, int32_t{gapLengths.size()} - 1)];
    const Range range = ranges.Next(windowStarts[ranges.Pick(0, int32_t{windowStarts.size()} - 1)], 64);
    const std::string report = ReferenceAdd(expected, range.first, range.last, runSettings.gapLength);
    ASSERT_EQ(Add(range.first, range.last), ";\t\t" + report) << "step " << step;
  }
  ASSERT_EQ(ListedRanges(), expected);
  EXPECT_EQ(Flush(), Segments(expected));
}

TEST_F(BlockList, LastNodeTakesWhatOnlyItMeets) {
  // The hostile shape: the list is full, and every further segment meets only
  // its last node, which keeps its place in the list.
  for (int32_t address = 0; address <= 0xFFFE; address += 2) Add(static_cast<uint16_t>(address), static_cast<uint16_t>(address));
  for (int repeat = 0; repeat < 1000; ++repeat)
    ASSERT_EQ(Add(0xFFFE, 0xFFFE), ";\t\tWarning:  Completely overlaps a previous block--merged\n");
  EXPECT_EQ(Add(0xFFFF, 0xFFFF), ";\t\tBlock merges with a previous block\n");
  const std::vector<Range> listed = ListedRanges();
  ASSERT_EQ(listed.size(), 32768u);
  EXPECT_EQ(listed.front(), (Range{0x0000, 0x0000}));
  EXPECT_EQ(listed.back(), (Range{0xFFFE, 0xFFFF}));
}

TEST_F(BlockList, NodeThatGrowsOverAnotherKeepsItsPlace) {
  // The first node grows over the second; from then on it takes everything
  // the second would, and both end at the same address.
  Add(0x1000, 0x10FF);
  Add(0x1200, 0x12FF);
  EXPECT_EQ(Add(0x1100, 0x12FF), ";\t\tBlock merges with a previous block\n");
  EXPECT_EQ(Add(0x1280, 0x1290), ";\t\tWarning:  Completely overlaps a previous block--merged\n");
  EXPECT_EQ(ListedRanges(), (std::vector<Range>{{0x1000, 0x12FF}, {0x1200, 0x12FF}}));
  // A gap fill after the common end goes to the first of the two, and then
  // to the second once the first has moved on.
  runSettings.gapLength = 0x10;
  EXPECT_EQ(Add(0x1305, 0x1305), ";\t\tBlock merges with a previous block (gap fill)\n");
  EXPECT_EQ(ListedRanges(), (std::vector<Range>{{0x1000, 0x1305}, {0x1200, 0x12FF}}));
  EXPECT_EQ(Flush(), Segments({{0x1000, 0x1305}, {0x1200, 0x12FF}}));
}

TEST_F(BlockList, FlushStartsAfresh) {
  // Nothing merges across a flush, and numbering starts again after it.
  Add(0x2000, 0x20FF);
  Add(0x3000, 0x30FF);
  EXPECT_EQ(Flush(), Segments({{0x2000, 0x20FF}, {0x3000, 0x30FF}}));
  EXPECT_EQ(Add(0x3100, 0x31FF), "");
  EXPECT_EQ(Add(0x2000, 0x20FF), "");
  EXPECT_EQ(Add(0x2100, 0x21FF), ";\t\tBlock merges with a previous block\n");
  EXPECT_EQ(ListedRanges(), (std::vector<Range>{{0x3100, 0x31FF}, {0x2000, 0x21FF}}));
  // A list dropped with the settings is no list to merge into either.
  BlockRange* dropped = runSettings.blockList;
  ResetRunSettings();
  runSettings.linePrefix = "";
  runSettings.image = image.data();
  EXPECT_EQ(Add(0x2200, 0x22FF), "");
  EXPECT_EQ(ListedRanges(), (std::vector<Range>{{0x2200, 0x22FF}}));
  while (dropped != nullptr) delete std::exchange(dropped, dropped->next);
}

}  // namespace
