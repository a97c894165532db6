// The report of the segment reader, line by line: offsets, Block, Run and Init
// lines, remarks and the faults that end the scan, in the plain listing, under
// -silent and as XA comments.

#include <gtest/gtest.h>

#include "RunCase.h"

namespace {

// The name is the one RunOnFile gives the file it runs on. The texts under -silent and as XA or
// XASM comments open differently, so those tests spell their first line out. A change of the name
// or of the two blanks has to be made there as well.
const std::string nameLine = "Binary file:  in.xex\n";

// One row of a table: a load file and the text its run has to print. The switches are not part of
// the row, since each test runs its whole table with the same ones.
struct ReportCase {
  const char* title;
  Bytes file;
  // In the -silent table this is the whole of standard output, as that listing has no name line
  // and puts "in.xex: " before its one line.
  std::string report;  // standard output after the name line
};

// The parentheses matter: they ask for count copies of value, where braces would make a list of
// the two numbers. The count must not be negative, as the cast would turn it into a huge size.
Bytes Repeat(int count, uint8_t value) { return Bytes(static_cast<std::size_t>(count), value); }

// Header, range and data take 2 + 4 + 4 = 10 bytes, so whatever a case appends begins at offset
// $000A. Cases copy this builder before they append, which leaves it the same for the next one. It
// has to be defined before plainReports, whose initialization reads it.
const LoadFileBuilder fourBytes = LoadFileBuilder().Segment(0x2000, {1, 2, 3, 4});

// A segment of n bytes moves the offset on by n + 4, a repeated header by 2: $0002 + 4 + $0100 =
// $0106, then $0108. A range cut short is reported at its own start, $000A, even when the end
// address is the part missing. The length is last - first + 1: $2000-$1FFF gives 0, $2000-$1000
// wraps to $F001, and $0000-$FFFF gives $10000 in five digits. A vector with one byte present
// takes 0 for the other, so $12 at $02E3 makes Init 1200.
const ReportCase plainReports[] = {
    {"one segment", fourBytes, "[0002] Block:  2000-2003 (0004)\nOk!\n"},
    {"repeated header between segments",
     LoadFileBuilder().Filled(0x2000, 0x100, 0xEA).Header().Segment(0x3000, {0x60}),
     "[0002] Block:  2000-20FF (0100)\n"
     "[0106]      :  Unexpected second 0xffff format header\n"
     "[0108] Block:  3000-3000 (0001)\nOk!\n"},
    {"two headers in a row", LoadFileBuilder().Header().Header().Segment(0x3000, {0x60}),
     "[0002]      :  Unexpected second 0xffff format header\n"
     "[0004]      :  Unexpected second 0xffff format header\n"
     "[0006] Block:  3000-3000 (0001)\nOk!\n"},
    {"repeated header ends the file", LoadFileBuilder(fourBytes).Header(),
     "[0002] Block:  2000-2003 (0004)\n"
     "[000A]      :  Unexpected second 0xffff format header\n"
     "[000C] Error:  Unexpected end of file\n"},
    {"one byte of a first address", LoadFileBuilder(fourBytes).Raw({0xFF}),
     "[0002] Block:  2000-2003 (0004)\n[000A] Error:  Unexpected end of file in load range start address\n"},
    {"a whole first address", LoadFileBuilder(fourBytes).Word(0x3000),
     "[0002] Block:  2000-2003 (0004)\n[000A] Error:  Unexpected end of file in load range start address\n"},
    {"one byte of a last address", LoadFileBuilder(fourBytes).Word(0x3000).Raw({0x00}),
     "[0002] Block:  2000-2003 (0004)\n[000A] Error:  Unexpected end of file in load range end address\n"},
    {"a whole last address", LoadFileBuilder(fourBytes).Word(0x3000).Word(0x3000),
     "[0002] Block:  2000-2003 (0004)\n[000A] Error:  Unexpected end of file in load range end address\n"},
    {"odd number of trailing $FF", LoadFileBuilder(fourBytes).Raw(Repeat(3, 0xFF)),
     "[0002] Block:  2000-2003 (0004)\n"
     "[000A]      :  Unexpected second 0xffff format header\n"
     "[000C] Error:  Unexpected end of file in load range start address\n"},
    {"even number of trailing $FF", LoadFileBuilder(fourBytes).Raw(Repeat(4, 0xFF)),
     "[0002] Block:  2000-2003 (0004)\n"
     "[000A]      :  Unexpected second 0xffff format header\n"
     "[000C]      :  Unexpected second 0xffff format header\n"
     "[000E] Error:  Unexpected end of file\n"},
    {"garbage fill", LoadFileBuilder(fourBytes).Raw(Repeat(16, 0x1A)),
     "[0002] Block:  2000-2003 (0004)\n[000A] Error:  Apparent garbage fill at end of file (0010 bytes)\n"},
    {"the same segment far from the end",
     LoadFileBuilder().Segment(0x1A1A, {0x1A}).Filled(0x3000, 1271, 0xEA),
     "[0002] Block:  1A1A-1A1A (0001)\n[0007] Block:  3000-34F6 (04F7)\nOk!\n"},
    {"$1A1B is no fill byte pair", LoadFileBuilder().Segment(0x1A1B, {0x1A}),
     "[0002] Block:  1A1B-1A1B (0001)\nOk!\n"},
    {"$0000-$0000 is reported", LoadFileBuilder().Segment(0x0000, {0x00}),
     "[0002] Block:  0000-0000 (0001)\nOk!\n"},
    {"invalid range", LoadFileBuilder().RawSegment(0x2000, 0x1FFF, Repeat(250, 0)),
     "[0002] Block:  2000-1FFF (0000)\nError:  250 bytes in file after invalid load range\n"},
    {"invalid range keeps the 16-bit length", LoadFileBuilder().RawSegment(0x2000, 0x1000, {1}),
     "[0002] Block:  2000-1000 (F001)\nError:  1 bytes in file after invalid load range\n"},
    {"truncated segment", LoadFileBuilder().RawSegment(0x2000, 0x20FF, Repeat(0x80, 0)),
     "[0002] Block:  2000-20FF (0100)\nError:  Truncated file:  missing data in load block (0080 bytes missing)\n"},
    {"truncated whole address space", LoadFileBuilder().RawSegment(0x0000, 0xFFFF, {1, 2, 3, 4}),
     "[0002] Block:  0000-FFFF (10000)\nError:  Truncated file:  missing data in load block (FFFC bytes missing)\n"},
    {"run vector alone", LoadFileBuilder().Run(0x2000), "[0002] Run  :  2000\nOk!\n"},
    {"run and init vector together", LoadFileBuilder().Segment(0x02E0, {0x00, 0x20, 0x00, 0x30}),
     "[0002] Run  :  2000\nInit :  3000\nOk!\n"},
    {"ends just below the run vector", LoadFileBuilder().Filled(0x0200, 0xE0, 0),
     "[0002] Block:  0200-02DF (00E0)\nOk!\n"},
    {"partial run address", LoadFileBuilder().Segment(0x02E0, {0x34}),
     "[0002]      :  Partial run address\nRun  :  0034\nOk!\n"},
    {"partial init address", LoadFileBuilder().Segment(0x02E3, {0x12}),
     "[0002]      :  Partial init address\nInit :  1200\nOk!\n"},
    {"segment ending in the run vector", LoadFileBuilder().Filled(0x0200, 0xE2, 0x20),
     "[0002] Run  :  2020\nBlock:  0200-02DF (00E0)\n"
     // The run vector, added after the last segment, adjoins it.
     "\t\tBlock merges with a previous block\nOk!\n"},
    {"segment over both vectors", LoadFileBuilder().Filled(0x0200, 0x200, 0x21),
     "[0002] Run  :  2121\n"
     "Block:  0200-02DF (00E0)\n"
     "Init :  2121\n"
     "Block:  02E4-03FF (011C)\n"
     "\t\tBlock merges with a previous block (unexpected ordering)\nOk!\n"},
    {"init vector and more", LoadFileBuilder().Filled(0x02E2, 0x1E, 0x22),
     "[0002] Init :  2222\n"
     "Block:  02E4-02FF (001C)\n"
     "\t\tBlock merges with a previous block (unexpected ordering)\nOk!\n"},
    {"second run address", LoadFileBuilder().Run(0x2000).Run(0x3000),
     "[0002] Run  :  2000\n[0008]      :  Unexpected second run address\nRun  :  3000\nOk!\n"},
    {"whole address space", LoadFileBuilder().Filled(0x0000, 0x10000, 0),
     "[0002] Run  :  0000\n"
     "Block:  0000-02DF (02E0)\n"
     "Init :  0000\n"
     "Block:  02E4-FFFF (FD1C)\n"
     "\t\tBlock merges with a previous block (unexpected ordering)\nOk!\n"},
};

// Faults of the load file belong to the report on standard output. A row with an Error line
// therefore expects the same bare banner on standard error and the same status 0 as a sound file.
TEST(SegmentReport, PlainListing) {
  for (const ReportCase& c : plainReports) {
    // The rows share the expectations below, so the title is what tells a failing row from the
    // others.
    SCOPED_TRACE(c.title);
    const ProgramResult result = RunOnFile(c.file, {});
    // The whole text is compared, which fixes the order of the lines too. For $0200-$03FF the Run
    // line comes before the block $0200-$02DF and the Init line before $02E4-$03FF: the four
    // vector bytes are cut out of the blocks, and the offset stands on the first line alone.
    EXPECT_EQ(result.out, nameLine + c.report);
    EXPECT_EQ(result.err, banner);
    EXPECT_EQ(result.status, 0);
  }
}

// Remarks such as a second header or a second run address vanish and leave "Ok!", while an error
// keeps its text but loses its offset. The sound file here has both kinds of remark.
TEST(SegmentReport, SilentKeepsOnlyErrors) {
  // The two invalid ranges end in different errors: with nothing after the addresses the file
  // counts as ending in the end address, and with two bytes after them those bytes are counted.
  // The truncated segment declares $0100 bytes and holds one, so $00FF are missing.
  const ReportCase silentReports[] = {
      {"sound file with remarks", LoadFileBuilder().Header().Run(0x2000).Run(0x2000), "in.xex: Ok!\n"},
      {"repeated header ends the file", LoadFileBuilder(fourBytes).Header(), "in.xex: Error:  Unexpected end of file\n"},
      {"garbage fill", LoadFileBuilder(fourBytes).Raw(Repeat(16, 0x1A)),
       "in.xex: Error:  Apparent garbage fill at end of file (0010 bytes)\n"},
      {"invalid range that ends the file", LoadFileBuilder().RawSegment(0x2000, 0x1FFF, {}),
       "in.xex: Error:  Unexpected end of file in load range end address\n"},
      {"invalid range with data", LoadFileBuilder().RawSegment(0x2000, 0x1FFF, {1, 2}),
       "in.xex: Error:  2 bytes in file after invalid load range\n"},
      {"truncated segment", LoadFileBuilder().RawSegment(0x2000, 0x20FF, {1}),
       "in.xex: Error:  Truncated file:  missing data in load block (00FF bytes missing)\n"},
  };
  for (const ReportCase& c : silentReports) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(RunOnFile(c.file, {"-silent"}).out, c.report);
  }
}

// The first run lacks -disallow_all and so has the #include line; the second has the switch and no
// such line.
TEST(SegmentReport, XaCommentsCarryThePrefix) {
  // Bare texts complete the offset's line without a prefix of their own; all
  // others carry it, so the offset's line then holds it twice.
  const ProgramResult vectors = RunOnFile(LoadFileBuilder().Segment(0x02E0, {0x00, 0x20, 0x00, 0x30}).Header(), {"-xa"});
  // The one segment $02E0-$02E3 comes out as two ranges of two bytes, one for each vector. It
  // takes 4 + 4 bytes from offset $0002, which puts the repeated header at $000A and the end of
  // the file at $000C.
  EXPECT_EQ(vectors.out,
            ";Binary file:  in.xex\n"
            "#include \"system.inc\"\n"
            "\t\t.WORD\t$FFFF\n"
            ";[0002] ;Run  :  2000\n"
            "\t\t.WORD\t$02E0\n\t\t.WORD\t$02E1\n\t\t.WORD\t$2000\n"
            ";Init :  3000\n"
            "\t\t.WORD\t$02E2\n\t\t.WORD\t$02E3\n\t\t.WORD\t$3000\n"
            "\n"
            ";[000A] ;     :  Unexpected second 0xffff format header\n"
            "\t\t.WORD\t$FFFF\n"
            ";[000C] Error:  Unexpected end of file\n");

  // The second segment starts at $2001, right after the first, which brings the merge remark.
  // Word(0) puts two bytes behind the invalid range, so that it ends in the error that counts
  // them.
  const ProgramResult blocks = RunOnFile(LoadFileBuilder().Segment(0x2000, {0xEA}).Segment(0x2001, {0xEA})
                                             .RawSegment(0x3000, 0x2000, {}).Word(0),
                                         {"-xa", "-disallow_all"});
  // Each origin is four below the start of its segment, $2000 - 4 = $1FFC. The two words of the
  // range advance the assembler's address by four, and the data then lands at $2000.
  EXPECT_EQ(blocks.out,
            ";Binary file:  in.xex\n"
            "\t\t.WORD\t$FFFF\n"
            ";[0002] Block:  2000-2000 (0001)\n"
            "\t\t*=\t$1FFC\n\t\t.WORD\t$2000\n\t\t.WORD\t$2000\n"
            "\t\tNOP\t\t;2000  EA          \n"
            "\n"
            ";[0007] Block:  2001-2001 (0001)\n"
            "\t\t*=\t$1FFD\n\t\t.WORD\t$2001\n\t\t.WORD\t$2001\n"
            ";\t\tBlock merges with a previous block\n"
            "\t\tNOP\t\t;2001  EA          \n"
            "\n"
            ";[000C] Block:  3000-2000 (F001)\n"
            "\t\t*=\t$2FFC\n\t\t.WORD\t$3000\n\t\t.WORD\t$2000\n"
            ";Error:  2 bytes in file after invalid load range\n");
}

// Three bytes from $02DF reach into the run vector: $EA is the block, and $00, $20 at $02E0 and
// $02E1 are the run address $2000.
TEST(SegmentReport, XaAfterARunLine) {
  const ProgramResult result = RunOnFile(LoadFileBuilder().Segment(0x02DF, {0xEA, 0x00, 0x20}), {"-xasm", "-dall"});
  // The Run line comes first and takes the offset, so the Block line carries its own prefix and no
  // offset. The merge remark follows the block's data because it belongs to the vector, which is
  // added last and adjoins $02DF.
  EXPECT_EQ(result.out,
            ";Binary file:  in.xex\n"
            ";[0002] ;Run  :  2000\n"
            "\t\tRUN\t$2000\n"
            ";Block:  02DF-02DF (0001)\n"
            "\t\tORG\t$02DF\n"
            "\t\tNOP\t\t;02DF  EA          \n"
            "\n"
            ";\t\tBlock merges with a previous block\n"
            ";Ok!\n");
}

}  // namespace
