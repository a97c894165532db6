// The plan of a repaired file: how segments are cut at the vectors, which
// groups they form, in what order and with which moment's bytes the blocks
// are written, and whether the repair changes the file at all.

#include "repair/RepairPlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "repair/RepairedFile.h"
#include "support/LoadFileBuilder.h"
#include "support/MemoryFile.h"
#include "xex/LoadScan.h"

namespace {

using repair::MergeRule;
using repair::PieceKind;

struct CutCase {
  uint16_t first;
  uint16_t last;
  std::vector<repair::Piece> pieces;
};

bool SamePieces(const repair::SegmentPieces& cut, const std::vector<repair::Piece>& expected) {
  if (cut.count != expected.size()) return false;
  for (std::size_t index = 0; index < expected.size(); ++index) {
    const repair::Piece& piece = cut.pieces[index];
    if (piece.first != expected[index].first || piece.last != expected[index].last ||
        piece.kind != expected[index].kind)
      return false;
  }
  return true;
}

TEST(RepairPlan, SegmentsAreCutAtTheVectors) {
  const std::vector<CutCase> cases = {
      {0x2000, 0x20FF, {{0x2000, 0x20FF, PieceKind::Plain}}},
      {0x02E0, 0x02E1, {}},  // the run vector alone: added at the end
      {0x02E1, 0x02E1, {}},
      {0x0000, 0x0000, {}},  // padding loads nothing
      {0x02E2, 0x02E3, {{0x02E2, 0x02E3, PieceKind::InitVector}}},
      {0x02E3, 0x02E3, {{0x02E3, 0x02E3, PieceKind::InitVector}}},
      {0x02DF, 0x02E0, {{0x02DF, 0x02DF, PieceKind::Plain}}},
      {0x02E0, 0x02E3, {{0x02E2, 0x02E3, PieceKind::InitVector}}},
      {0x02E1, 0x02E5, {{0x02E4, 0x02E5, PieceKind::AfterInitVector}, {0x02E2, 0x02E3, PieceKind::InitVector}}},
      {0x0200, 0x03FF,
       {{0x0200, 0x02DF, PieceKind::Plain},
        {0x02E4, 0x03FF, PieceKind::AfterInitVector},
        {0x02E2, 0x02E3, PieceKind::InitVector}}},
      {0x02D0, 0x02E2, {{0x02D0, 0x02DF, PieceKind::Plain}, {0x02E2, 0x02E2, PieceKind::InitVector}}},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.first << "-" << c.last);
    xex::Segment segment;
    segment.first = c.first;
    segment.last = c.last;
    EXPECT_TRUE(SamePieces(repair::CutSegment(segment), c.pieces));
  }
}

// The repaired file as the run writes it: the header, then each group's
// blocks as soon as loading has come to their moment.
Bytes Repaired(const Bytes& file, uint16_t gapLength = 0) {
  const xex::LoadScan scan = xex::ScanLoadFile(file);
  const repair::RepairPlan plan = repair::PlanRepair(scan, gapLength);
  std::vector<uint8_t> image(0x10000);
  MemoryFile dest;
  dest.WriteWord(0xFFFF);
  for (std::size_t loaded = 0; loaded <= scan.segments.size(); ++loaded) {
    repair::WriteBlocksAt(dest, plan.blocks, loaded, image.data());
    if (loaded == scan.segments.size()) break;
    const xex::Segment& segment = scan.segments[loaded];
    if (!segment.IsPadding()) std::copy_n(file.begin() + segment.dataOffset, segment.Length(), image.begin() + segment.first);
  }
  return dest.written;
}

TEST(RepairPlan, GroupsEndAtInitVectorsAndAroundHardware) {
  // The init vector's block goes after the rest of its group; the blocks of a
  // group are written with the bytes they had when the group ended, so a later
  // segment over them changes nothing; a hardware segment stands alone, in place.
  const Bytes file = LoadFileBuilder()
                         .Filled(0x3000, 4, 1)
                         .Init(0x3000)
                         .Filled(0x3000, 2, 2)
                         .Filled(0x3002, 2, 3)
                         .Segment(0xD01A, {0x94})
                         .Filled(0x3004, 1, 4)
                         .Run(0x3000);
  const Bytes expected = LoadFileBuilder()
                             .Filled(0x3000, 4, 1)
                             .Init(0x3000)
                             .Segment(0x3000, {2, 2, 3, 3})
                             .Segment(0xD01A, {0x94})
                             .Filled(0x3004, 1, 4)
                             .Run(0x3000);
  EXPECT_EQ(Repaired(file), expected);

  const xex::LoadScan scan = xex::ScanLoadFile(file);
  const repair::RepairPlan plan = repair::PlanRepair(scan, 0);
  ASSERT_EQ(plan.handOvers.size(), 7u);
  EXPECT_EQ(plan.handOvers[3].rule, MergeRule::AdjoinsAfter);
  EXPECT_EQ(plan.handOvers[6].segment, scan.segments.size());  // the run vector, added at the end
  EXPECT_EQ(plan.handOvers[6].rule, MergeRule::None);
}

TEST(RepairPlan, RepairedDiffersExactlyWhenTheFileChanges) {
  struct Case {
    const char* title;
    Bytes file;
    uint16_t gapLength;
    bool differs;
  };
  const std::vector<Case> cases = {
      {"sound and already as the repair writes it",
       LoadFileBuilder().Filled(0x2000, 16, 1).Filled(0x2100, 6, 2).Init(0x2100).Run(0x2000), 0, false},
      {"two segments that adjoin", LoadFileBuilder().Filled(0x2000, 16, 1).Filled(0x2010, 6, 2), 0, true},
      {"a gap that -gaps fills", LoadFileBuilder().Filled(0x2000, 16, 1).Filled(0x2012, 6, 2), 4, true},
      {"the same gap without -gaps", LoadFileBuilder().Filled(0x2000, 16, 1).Filled(0x2012, 6, 2), 0, false},
      {"the run vector before the end", LoadFileBuilder().Run(0x2000).Filled(0x2000, 16, 1), 0, true},
      {"two run vectors", LoadFileBuilder().Run(0x2000).Filled(0x3000, 4, 1).Run(0x3000), 0, true},
      {"a repeated header", LoadFileBuilder().Filled(0x2000, 16, 1).Header().Filled(0x3000, 4, 1), 0, true},
      {"padding at the end", LoadFileBuilder().Filled(0x2000, 16, 1).Segment(0, {0}), 0, true},
      {"a fault", LoadFileBuilder().Filled(0x2000, 16, 1).RawSegment(0x3000, 0x30FF, {1}), 0, true},
      {"the init vector inside a segment",
       LoadFileBuilder().Segment(0x02E2, Join({WordBytes(0x2000), Bytes(8, 1)})), 0, false},
      {"the run vector inside a segment", LoadFileBuilder().Segment(0x02E0, Join({WordBytes(0x2000), WordBytes(0)})),
       0, true},
      {"hardware between two blocks that adjoin",
       LoadFileBuilder().Filled(0x2000, 16, 1).Segment(0xD01A, {1}).Filled(0x2010, 4, 1), 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const xex::LoadScan scan = xex::ScanLoadFile(c.file);
    EXPECT_EQ(repair::RepairedDiffers(scan, repair::PlanRepair(scan, c.gapLength)), c.differs);
    // A file the repair leaves alone is written back byte for byte.
    if (!c.differs) {
      EXPECT_EQ(Repaired(c.file, c.gapLength), c.file);
    }
  }
}

}  // namespace
