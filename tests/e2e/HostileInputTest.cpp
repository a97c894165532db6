// Files made to stress the program rather than to be loaded: a block list
// filled to the brim, one group per segment, and inputs the fuzzer turned up.

#include <gtest/gtest.h>

#include <string>

#include "RunCase.h"
#include "support/TempDir.h"

namespace {

TEST(HostileInput, FullBlockListIsWrittenInListOrder) {
  // One-byte segments at every other address fill the list; later segments
  // that only the last block takes merge into it where it stands.
  LoadFileBuilder source;
  LoadFileBuilder repaired;
  int32_t blocks = 0;
  // $0000-$0000 is no block; the vectors and the hardware registers would
  // close the group.
  for (int32_t address = 2; address <= 0xFFFE; address += 2) {
    if ((address >= 0x02E0 && address <= 0x02E3) || (address >= 0xD000 && address <= 0xD7FF)) continue;
    // A one-byte segment $XYXY less than $500 bytes (in 16 bits) before the
    // end of the file reads as garbage fill; leave them all out.
    if ((address >> 8) == (address & 0xFF)) continue;
    const auto first = static_cast<uint16_t>(address);
    const auto fill = static_cast<uint8_t>(address >> 1);
    source.Segment(first, {fill});
    if (address != 0xFFFE) repaired.Segment(first, {fill});
    ++blocks;
  }
  ASSERT_EQ(blocks, 32767 - 2 - 1024 - 123);
  for (int repeat = 0; repeat <= 300; ++repeat) source.Segment(0xFFFE, {static_cast<uint8_t>(repeat)});
  repaired.Segment(0xFFFE, {static_cast<uint8_t>(300)});

  TempDir dir;
  dir.Write("in.xex", source);
  const ProgramResult result = RunTolvane({"in.xex", "out.xex"}, dir.path());
  EXPECT_EQ(result.status, 0);
  const std::string tail = "] Block:  FFFE-FFFE (0001)\n\t\tWarning:  Completely overlaps a previous block--merged\nOk!\n";
  ASSERT_GE(result.out.size(), tail.size());
  EXPECT_EQ(result.out.substr(result.out.size() - tail.size()), tail);
  EXPECT_EQ(dir.Read("out.xex"), repaired.bytes());
}

TEST(HostileInput, EveryOtherSegmentAnInitVector) {
  // Each init vector closes a group, so nothing merges and the repaired file
  // repeats the pairs as they came.
  LoadFileBuilder source;
  for (int pair = 0; pair < 2000; ++pair) {
    const auto code = static_cast<uint16_t>(0x2000 + pair % 7);
    source.Segment(code, {0x60}).Init(code);
  }
  CheckRun({.args = {"-silent", "in.xex", "out.xex"},
            .inputs = {{"in.xex", source}},
            .out = "in.xex: Ok!\n",
            .err = banner,
            .status = 0,
            .created = {{"out.xex", source}}});
}

}  // namespace
