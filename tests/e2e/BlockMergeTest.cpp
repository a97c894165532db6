// Merging of loaded ranges, the repaired file and the per-block files, with
// the exact bytes written.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>

#include "RunCase.h"
#include "support/TempDir.h"

namespace {

// Builds load files from short descriptions, runs Tolvane on them and compares the merge reports,
// the repaired file and the per-block files with expected bytes. A list of pieces serves twice in
// the table of rules: LoadFile turns it into the input, and Memory plays it into a 64 KiB image
// from which the expected segments are cut. The tests after the table take up what a single list
// cannot show, such as groups closed by an init vector, the numbering of the split files and
// blocks that cannot be written.
struct Piece {
  uint16_t first;
  int count;
  uint8_t fill;
};

// The memory that loading the pieces in order leaves, to take expected block
// contents from.
class Memory {
 public:
  // Pieces are stored in the order given, so a later one wins where two overlap: after {0x2000,
  // 0x100, 1} and {0x2010, 0x10, 2}, $2010-$201F hold 2 and the rest holds 1. The mask keeps the
  // index within the array by wrapping past $FFFF to $0000.
  explicit Memory(std::initializer_list<Piece> pieces) {
    for (const Piece& piece : pieces)
      for (int i = 0; i < piece.count; ++i) bytes[(piece.first + i) & 0xFFFF] = piece.fill;
  }
  // One segment of a load file, without header.
  Bytes Segment(uint16_t first, uint16_t last) const {
    Bytes segment = Join({WordBytes(first), WordBytes(last)});
    // The counter is wider than 16 bits so that the loop ends when last is $FFFF. A uint16_t would
    // wrap to 0 and never pass last.
    for (int32_t address = first; address <= last; ++address) segment.push_back(bytes[address]);
    return segment;
  }

 private:
  // Starts as zeros, so an address that no piece loads, such as one in a filled gap, is expected
  // as 0 in the output.
  std::array<uint8_t, 0x10000> bytes{};
};

// Gives each piece a segment of its own, even where pieces adjoin or overlap, because joining them
// is the work of the program under test.
Bytes LoadFile(std::initializer_list<Piece> pieces) {
  LoadFileBuilder builder;
  for (const Piece& piece : pieces) builder.Filled(piece.first, piece.count, piece.fill);
  return builder;
}

// Stands once at the start of an expected file. Memory::Segment leaves it out, so that several
// segments can be joined behind it.
const Bytes header = {0xFF, 0xFF};

// An initializer_list does not own its elements. Those of the table live as long as the table
// because the rows are initialized in place with braces; a row filled later from a temporary list
// would point to elements that are gone.
struct MergeCase {
  const char* title;
  std::vector<std::string> switches;
  std::initializer_list<Piece> pieces;
  std::string reports;  // the merge reports, in order
  std::vector<std::pair<uint16_t, uint16_t>> written;  // the repaired file's segments
};

// The value of -gaps is read as hex: with 10, the 15 bytes $0500-$050E are filled and the 16 bytes
// $0500-$050F are not. The place counts as well as the size: a gap of 5 bytes is filled from $0400
// on, but one of 6 that starts at $03FF is kept, as is one of 5 at $C100. A piece that touches two
// nodes joins the first only, so $1200-$12FF stays apart.
const MergeCase merges[] = {
    {"adjoins after", {}, {{0x2000, 0x100, 1}, {0x2100, 0x100, 2}},
     "\t\tBlock merges with a previous block\n", {{0x2000, 0x21FF}}},
    {"adjoins before", {}, {{0x2100, 0x100, 1}, {0x2000, 0x100, 2}},
     "\t\tBlock merges with a previous block (unexpected ordering)\n", {{0x2000, 0x21FF}}},
    {"lies inside, later bytes win", {}, {{0x2000, 0x100, 1}, {0x2010, 0x10, 2}},
     "\t\tWarning:  Completely overlaps a previous block--merged\n", {{0x2000, 0x20FF}}},
    {"covers the end", {}, {{0x2000, 0x100, 1}, {0x2080, 0x100, 2}},
     "\t\tWarning:  Partially overlaps a previous block--merged\n", {{0x2000, 0x217F}}},
    {"covers the start and more", {}, {{0x2080, 0x80, 1}, {0x2000, 0x200, 2}},
     "\t\tWarning:  Partially overlaps a previous block--merged\n", {{0x2000, 0x21FF}}},
    {"joins the first node only", {}, {{0x1000, 0x100, 1}, {0x1200, 0x100, 2}, {0x1100, 0x100, 3}},
     "\t\tBlock merges with a previous block\n", {{0x1000, 0x11FF}, {0x1200, 0x12FF}}},
    {"no merge across the ends of memory", {}, {{0x0000, 0x100, 1}, {0xFF00, 0x100, 2}},
     "", {{0x0000, 0x00FF}, {0xFF00, 0xFFFF}}},
    {"gap fill below the limit", {"-gaps", "10"}, {{0x0400, 0x100, 1}, {0x050F, 0xF1, 2}},
     "\t\tBlock merges with a previous block (gap fill)\n", {{0x0400, 0x05FF}}},
    {"a gap of exactly the limit is kept", {"-gaps", "10"}, {{0x0400, 0x100, 1}, {0x0510, 0xF0, 2}},
     "", {{0x0400, 0x04FF}, {0x0510, 0x05FF}}},
    {"gap fill after a node ending at $03FF", {"-gaps", "10"}, {{0x0300, 0x100, 1}, {0x0405, 0xFB, 2}},
     "\t\tBlock merges with a previous block (gap fill)\n", {{0x0300, 0x04FF}}},
    {"no gap fill below $03FF", {"-gaps", "10"}, {{0x0300, 0xFF, 1}, {0x0405, 0xFB, 2}},
     "", {{0x0300, 0x03FE}, {0x0405, 0x04FF}}},
    {"no gap fill above $BFFF", {"-gaps", "10"}, {{0xC000, 0x100, 1}, {0xC105, 0xFB, 2}},
     "", {{0xC000, 0xC0FF}, {0xC105, 0xC1FF}}},
    {"no gap fill without -gaps", {}, {{0x0400, 0x100, 1}, {0x0502, 0xFE, 2}},
     "", {{0x0400, 0x04FF}, {0x0502, 0x05FF}}},
};

TEST(BlockMerge, RulesAndRepairedFile) {
  for (const MergeCase& c : merges) {
    SCOPED_TRACE(c.title);
    const Bytes source = LoadFile(c.pieces);
    const Memory memory(c.pieces);
    Bytes repaired = header;
    // The segments are cut from the final memory image, so where pieces overlap the expected bytes
    // are the last ones loaded.
    for (const auto& [first, last] : c.written) repaired = Join({repaired, memory.Segment(first, last)});

    TempDir dir;
    dir.Write("in.xex", source);
    std::vector<std::string> args = c.switches;
    args.insert(args.end(), {"-silent", "in.xex", "out.xex"});
    // Two runs are needed: -silent leaves just the one line beside the repaired file, and the run
    // below, without it, shows the merge reports.
    EXPECT_EQ(RunTolvane(args, dir.path()).out, "in.xex: Ok!\n");
    EXPECT_EQ(dir.Read("out.xex"), repaired);

    // The reports follow the Block line of the range that merged.
    args = c.switches;
    args.push_back("in.xex");
    const std::string out = RunTolvane(args, dir.path()).out;
    std::string reports;
    // Collects the lines that start with two tabs, each with its line end, and goes on after that
    // line end. Thus the Block lines around the reports need no expected text.
    for (std::size_t at = 0; (at = out.find("\t\t", at)) != std::string::npos; at = out.find('\n', at) + 1)
      reports += out.substr(at, out.find('\n', at) + 1 - at);
    EXPECT_EQ(reports, c.reports);
  }
}

TEST(BlockMerge, GapIsWrittenFromTheImage) {
  // An earlier group stored bytes in the gap; the gap-filled block carries them.
  const Bytes source = LoadFileBuilder()
                           .Filled(0x0500, 4, 0x77)
                           .Init(0x0500)
                           .Filled(0x0400, 0x100, 1)
                           .Filled(0x0507, 8, 2);
  // The gap is $0500-$0506, 7 bytes and so below the limit of 8. The first four still hold $77
  // from the group before, the other three are 0, and the block written runs from $0400 to $050E.
  const Memory memory({{0x0500, 4, 0x77}, {0x0400, 0x100, 1}, {0x0507, 8, 2}});
  // The init vector closes this group, so $0500-$0503 is written by itself, followed by the
  // vector, before the later pieces come.
  const Bytes firstGroup = Join({Memory({{0x0500, 4, 0x77}}).Segment(0x0500, 0x0503),
                                 Join({WordBytes(0x02E2), WordBytes(0x02E3), WordBytes(0x0500)})});
  CheckRun({.args = {"-s", "-gaps", "8", "in.xex", "out.xex"},
            .inputs = {{"in.xex", source}},
            .out = "in.xex: Ok!\n",
            .err = banner,
            .created = {{"out.xex", Join({header, firstGroup, memory.Segment(0x0400, 0x050E)})}}});
}

TEST(BlockMerge, InitVectorClosesAGroup) {
  // The vector joins the node just above it (unexpected ordering); nothing
  // merges across it, and the run vector comes last. That node is written
  // after $3000-$30FF, the rest of its group, so that the init call finds
  // $3000-$30FF loaded.
  const Bytes source = LoadFileBuilder()
                           .Filled(0x02E4, 0x1C, 1)
                           .Filled(0x3000, 0x100, 2)
                           .Init(0x3000)
                           .Filled(0x3100, 0x10, 3)
                           .Run(0x3000);
  // The vector takes $02E2-$02E3 and the node begins at $02E4, so the two form $02E2-$02FF: 2
  // bytes of address, then $1C of data. The bracketed numbers in the report below are file
  // offsets: 2 for the header, then 4 address bytes and $1C of data lead to $0022.
  const Bytes repaired = Join({header,
                               Join({WordBytes(0x3000), WordBytes(0x30FF), Bytes(0x100, 2)}),
                               Join({WordBytes(0x02E2), WordBytes(0x02FF), WordBytes(0x3000), Bytes(0x1C, 1)}),
                               Join({WordBytes(0x3100), WordBytes(0x310F), Bytes(0x10, 3)}),
                               Join({WordBytes(0x02E0), WordBytes(0x02E1), WordBytes(0x3000)})});
  CheckRun({.args = {"in.xex", "out.xex"},
            .inputs = {{"in.xex", source}},
            .out = "Binary file:  in.xex\n"
                   "[0002] Block:  02E4-02FF (001C)\n"
                   "[0022] Block:  3000-30FF (0100)\n"
                   "[0126] Init :  3000\n"
                   "\t\tBlock merges with a previous block (unexpected ordering)\n"
                   "[012C] Block:  3100-310F (0010)\n"
                   "[0140] Run  :  3000\n"
                   "Ok!\n",
            .err = banner,
            .created = {{"out.xex", repaired}}});
}

TEST(BlockMerge, WholeAddressSpace) {
  // 65,536 bytes: lengths are counted in 32 bits everywhere.
  Bytes data(0x10000);
  // Since 7 is odd, any 256 bytes in a row differ from each other, and a segment written one byte
  // off does not match.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  const Bytes source = LoadFileBuilder().Segment(0x0000, data);
  // The data starts at $0000, so an address is also its index. The sum last + 1 is computed as an
  // int and reaches $10000 for $FFFF instead of wrapping to 0.
  auto segment = [&](uint16_t first, uint16_t last) {
    Bytes bytes = Join({WordBytes(first), WordBytes(last)});
    bytes.insert(bytes.end(), data.begin() + first, data.begin() + last + 1);
    return bytes;
  };
  auto blockFile = [&](uint16_t first, uint16_t last) { return Join({header, segment(first, last)}); };
  // One segment that covers the vectors is taken apart: the split files show $02E2-$02E3 and
  // $02E0-$02E1 as ranges of their own. In the repaired file the init vector has merged with
  // $02E4-$FFFF, and the run vector comes last.
  CheckRun({.args = {"-split", "-silent", "in.xex", "out.xex"},
            .inputs = {{"in.xex", source}},
            .out = "in.xex: Ok!\n",
            .err = banner,
            .created = {{"out.xex", Join({header, segment(0x0000, 0x02DF), segment(0x02E2, 0xFFFF),
                                          segment(0x02E0, 0x02E1)})},
                        {"blk0000.blk", blockFile(0x0000, 0x02DF)},
                        {"blk0001.blk", blockFile(0x02E4, 0xFFFF)},
                        {"blk0002.blk", blockFile(0x02E2, 0x02E3)},
                        {"blk0003.blk", blockFile(0x02E0, 0x02E1)}}});
}

// The two blocks adjoin and become one of 8 bytes in the repaired file, while each keeps its own
// split file, with a header of its own.
TEST(BlockMerge, SplitWritesEveryRangeBeforeMerging) {
  const Bytes source = LoadFileBuilder().Filled(0x2000, 4, 1).Filled(0x2004, 4, 2).Segment(0x0000, {9});
  const Bytes first = LoadFileBuilder().Filled(0x2000, 4, 1);
  const Bytes second = LoadFileBuilder().Filled(0x2004, 4, 2);
  CheckRun({.args = {"-split", "-s", "in.xex", "out.xex"},
            .inputs = {{"in.xex", source}},
            .out = "in.xex: Ok!\n",
            .err = banner,
            // $0000-$0000 is no block: no file, no number.
            .created = {{"out.xex", LoadFileBuilder().Segment(0x2000, {1, 1, 1, 1, 2, 2, 2, 2})},
                        {"blk0000.blk", first},
                        {"blk0001.blk", second}}});
}

TEST(BlockMerge, BlockFilesThatMustNotBeWritten) {
  // The three blocks lie apart, so nothing merges and the repaired file equals the source, which
  // the check of the destination relies on.
  const Bytes source = LoadFileBuilder().Filled(0x2000, 4, 1).Filled(0x3000, 4, 2).Filled(0x4000, 4, 3);
  // blk0000.blk is the destination, blk0001.blk a directory: both numbers are
  // used up, the run goes on, and the exit status tells.
  TempDir dir;
  dir.Write("in.xex", source);
  ASSERT_EQ(::mkdir(dir.File("blk0001.blk").c_str(), 0700), 0);
  const ProgramResult result = RunTolvane({"-split", "-s", "in.xex", "blk0000.blk"}, dir.path());
  EXPECT_EQ(result.out, "in.xex: Ok!\n");
  EXPECT_EQ(result.err, banner +
                            "Refusing to overwrite the destination file blk0000.blk\n"
                            "Unable to write file blk0001.blk\n");
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(dir.Read("blk0000.blk"), source);
  // The third block keeps the number 2, although neither of the two before it got a file.
  EXPECT_EQ(dir.Read("blk0002.blk"), Bytes(LoadFileBuilder().Filled(0x4000, 4, 3)));
}

TEST(BlockMerge, NoDestinationStillFlushesAtInitVectors) {
  // Without a destination the list is emptied at every init vector, so the
  // second $2000 block does not merge with the first.
  const Bytes source = LoadFileBuilder().Filled(0x2000, 4, 1).Init(0x2000).Filled(0x2004, 4, 2);
  // The second block adjoins the first, so without the flush a merge report would follow its line.
  EXPECT_EQ(RunOnFile(source, {}).out,
            "Binary file:  in.xex\n"
            "[0002] Block:  2000-2003 (0004)\n"
            "[000A] Init :  2000\n"
            "[0010] Block:  2004-2007 (0004)\n"
            "Ok!\n");
}

TEST(BlockMerge, HardwareSegmentIsAGroupOfItsOwn) {
  // PORTB at $D301 switches memory banks the moment it is stored: the blocks
  // before it are written as they were, and nothing merges across it.
  const Bytes source = LoadFileBuilder()
                           .Filled(0xCFF0, 0x10, 0xAA)
                           .Filled(0xCFF8, 9, 0xBB)
                           .Filled(0xD009, 8, 0xCC)
                           .Segment(0xD301, {0xFE})
                           .Filled(0xD800, 4, 0xDD)
                           .Filled(0xD804, 4, 0xEE);
  // $CFF8-$D000 overlaps $CFF0-$CFFF, yet both are written whole and in their order. After the
  // store to $D301 merging resumes: $D800-$D803 and $D804-$D807 become one segment.
  const Bytes repaired = Join({header,
                               Join({WordBytes(0xCFF0), WordBytes(0xCFFF), Bytes(0x10, 0xAA)}),
                               Join({WordBytes(0xCFF8), WordBytes(0xD000), Bytes(9, 0xBB)}),
                               Join({WordBytes(0xD009), WordBytes(0xD010), Bytes(8, 0xCC)}),
                               Join({WordBytes(0xD301), WordBytes(0xD301), Bytes{0xFE}}),
                               Join({WordBytes(0xD800), WordBytes(0xD807), Bytes(4, 0xDD), Bytes(4, 0xEE)})});
  CheckRun({.args = {"in.xex", "out.xex"},
            .inputs = {{"in.xex", source}},
            .out = "Binary file:  in.xex\n"
                   "[0002] Block:  CFF0-CFFF (0010)\n"
                   "[0016] Block:  CFF8-D000 (0009)\n"
                   "[0023] Block:  D009-D010 (0008)\n"
                   "[002F] Block:  D301-D301 (0001)\n"
                   "[0034] Block:  D800-D803 (0004)\n"
                   "[003C] Block:  D804-D807 (0004)\n"
                   "\t\tBlock merges with a previous block\n"
                   "Ok!\n",
            .err = banner,
            .created = {{"out.xex", repaired}}});
}

}  // namespace

namespace {

// More ranges than four hex digits count: the pieces after blkFFFF.blk take a
// fifth digit, and none is written over the first.
TEST(BlockMerge, SplitPiecesPastFFFFTakeAFifthDigit) {
  LoadFileBuilder builder;
  // The end is included, which gives 65,537 ranges. The counter needs more than 16 bits to get
  // there.
  for (uint32_t range = 0; range <= 0x10000; ++range) {
    // The product is taken before the exclusive or, and the shift gives 0 up to $FFFF, so the byte
    // is the low byte of the number. For $10000 it is $00 ^ $55 = $55, which tells this range from
    // the first one at the same address.
    const auto byte = static_cast<uint8_t>(range ^ (range >> 16) * 0x55);  // $55 in the 65,537th
    // Even ranges go to $2000 and odd ones to $2100: $FFFF is odd and lies at $2100 with $FF,
    // $10000 is even and lies at $2000.
    builder.Segment(static_cast<uint16_t>(0x2000 + range % 2 * 0x100), {byte});
  }
  const Bytes source = builder;
  TempDir dir;
  dir.Write("in.xex", source);
  const ProgramResult result = RunTolvane({"-split", "-silent", "in.xex"}, dir.path());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, banner);
  // The first file must still hold $00. A number cut to four digits would have put the $55 of the
  // last range here.
  EXPECT_EQ(dir.Read("blk0000.blk"), Bytes(LoadFileBuilder().Segment(0x2000, {0x00})));
  EXPECT_EQ(dir.Read("blkFFFF.blk"), Bytes(LoadFileBuilder().Segment(0x2100, {0xFF})));
  EXPECT_EQ(dir.Read("blk10000.blk"), Bytes(LoadFileBuilder().Segment(0x2000, {0x55})));
}

}  // namespace
