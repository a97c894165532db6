// Load files of more than 64 KiB, as banked programs and demos are: a
// one-byte segment at an address of two equal bytes is read as a segment
// wherever it stands, in the report, the repair, the fingerprint and the
// comparison, and the repair never writes a file that reads as padding.

#include <gtest/gtest.h>

#include "RunCase.h"
#include "support/NeedsDigests.h"
#include "support/TempDir.h"

namespace {

// $4040-$4040, then `halves` segments of 32 KiB: just over 64 KiB for 2,
// just over 128 KiB for 4.
Bytes LargeFile(int halves, uint8_t lastFill) {
  LoadFileBuilder file;
  file.Filled(0x4040, 1, 0x40);
  for (int half = 0; half < halves; ++half)
    file.Filled(0x5000, 0x8000, half + 1 == halves ? lastFill : static_cast<uint8_t>(half));
  return file.Run(0x5000);
}

TEST(LargeFile, ReadWholeInEveryRun) {
  for (const int halves : {2, 4}) {
    SCOPED_TRACE(halves);
    const Bytes file = LargeFile(halves, 0xEA);
    ASSERT_GT(file.size(), halves * 0x8000u);
    // The repair merges the 32 KiB segments into one block and keeps $4040.
    const Bytes repaired = LoadFileBuilder().Filled(0x4040, 1, 0x40).Filled(0x5000, 0x8000, 0xEA).Run(0x5000);
    CheckRun({.args = {"-s", "in.xex", "out.xex"},
              .inputs = {{"in.xex", file}},
              .out = "in.xex: Ok!\n",
              .err = banner,
              .created = {{"out.xex", repaired}}});
  }
}

using LargeFileLoad = NeedsDigests;

TEST_F(LargeFileLoad, FingerprintAndComparisonSeeTheWholeLoad) {
  for (const int halves : {2, 4}) {
    SCOPED_TRACE(halves);
    TempDir dir;
    dir.Write("a.xex", LargeFile(halves, 0xEA));
    dir.Write("b.xex", LargeFile(halves, 0x60));
    const ProgramResult a = RunTolvane({"-fingerprint", "a.xex"}, dir.path());
    const ProgramResult b = RunTolvane({"-fingerprint", "b.xex"}, dir.path());
    EXPECT_EQ(a.err, banner);
    EXPECT_NE(a.out.substr(0, 64), b.out.substr(0, 64));
    const ProgramResult compared = RunTolvane({"-compare", "a.xex", "b.xex"}, dir.path());
    EXPECT_EQ(compared.status, 2);
    EXPECT_NE(compared.out.find("Not the same load\n"), std::string::npos);
  }
}

TEST(LargeFile, RepairWritesNoBlockThatReadsAsPadding) {
  // Merged, the blocks around $4141 leave it near the end of the group: it is
  // written first, and the repair of the repair is the same file.
  const Bytes file = LoadFileBuilder()
                         .Filled(0x2000, 0x100, 1)
                         .Filled(0x4141, 1, 0x41)
                         .Filled(0x2100, 0x700, 2)
                         .Run(0x2000);
  const Bytes repaired = LoadFileBuilder()
                             .Filled(0x4141, 1, 0x41)
                             .Segment(0x2000, Join({Bytes(0x100, 1), Bytes(0x700, 2)}))
                             .Run(0x2000);
  CheckRun({.args = {"-s", "in.xex", "out.xex"},
            .inputs = {{"in.xex", file}},
            .out = "in.xex: Ok!\n",
            .err = banner,
            .created = {{"out.xex", repaired}}});
  CheckRun({.args = {"-s", "in.xex", "out.xex"},
            .inputs = {{"in.xex", repaired}},
            .out = "in.xex: Ok!\n",
            .err = banner,
            .created = {{"out.xex", repaired}}});
}

}  // namespace
