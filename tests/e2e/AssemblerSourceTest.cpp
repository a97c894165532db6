// Where assembler source has to differ from the plain listing so that it
// assembles back to the same program.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "RunCase.h"
#include "support/TempDir.h"

namespace {

// Branches forward past $FFFF (from $FFF0 and $FFFE) and back below $0000
// (from $0004), each next to one that stays inside.
const Bytes wrappingBranches = LoadFileBuilder()
                                   .Segment(0xFFF0, {0xD0, 0x7F, 0xEA})
                                   .Segment(0xFFFC, {0xF0, 0x01, 0xD0, 0x00})
                                   .Segment(0x0004, {0xD0, 0x80, 0xF0, 0xF8});

// Each case gives a title, the load file, the switches and the listing expected. In XA source the
// origin stands four bytes below the segment, because the two .WORD lines with its first and last
// address are assembled before the data: a block at $02E4 gets *= $02E0. The subtraction wraps at
// 16 bits, so $0002 gives $FFFE and $0000 gives $FFFC. XASM makes those words itself from ORG, and
// its INI $3000 stands for the three words $02E2, $02E3 and $3000 that XA needs.
const ListingCase cases[] = {
    {"init routine right after INITAD is loaded before the init call",
     LoadFileBuilder().Segment(0x02E2, {0x00, 0x30, 0xEA, 0xEA}), {"-xa", "-dall"},
     "\t\t.WORD\t$FFFF\n"
     ";[0002] ;Init :  3000\n"
     ";Block:  02E4-02E5 (0002)\n"
     "\t\t*=\t$02E0\n\t\t.WORD\t$02E4\n\t\t.WORD\t$02E5\n"
     "\t\tNOP\t\t;02E4  EA          \n"
     "\t\tNOP\t\t;02E5  EA          \n"
     "\n"
     "\t\t.WORD\t$02E2\n\t\t.WORD\t$02E3\n\t\t.WORD\t$3000\n"
     ";\t\tBlock merges with a previous block (unexpected ordering)\n"
     "\n"
     ";Ok!\n"},
    {"the same in XASM", LoadFileBuilder().Segment(0x02E2, {0x00, 0x30, 0xEA}), {"-xasm", "-dall"},
     ";[0002] ;Init :  3000\n"
     ";Block:  02E4-02E4 (0001)\n"
     "\t\tORG\t$02E4\n"
     "\t\tNOP\t\t;02E4  EA          \n"
     "\n"
     "\t\tINI\t$3000\n"
     ";\t\tBlock merges with a previous block (unexpected ordering)\n"
     "\n"
     ";Ok!\n"},
    {"the plain listing keeps the order of the report", LoadFileBuilder().Segment(0x02E2, {0x00, 0x30, 0xEA}), {"-d"},
     "[0002] Init :  3000\n"
     "Block:  02E4-02E4 (0001)\n"
     "02E4  EA          NOP\t\n"
     "\n"
     "\t\tBlock merges with a previous block (unexpected ordering)\n"
     "\n"
     "Ok!\n"},
    {"$0000-$0000 keeps its byte in source", LoadFileBuilder().Segment(0x0000, {0xEA}), {"-xa", "-dall"},
     "\t\t.WORD\t$FFFF\n"
     ";[0002] Block:  0000-0000 (0001)\n"
     "\t\t*=\t$FFFC\n\t\t.WORD\t$0000\n\t\t.WORD\t$0000\n"
     "\t\tNOP\t\t;0000  EA          \n"
     "\n"
     ";Ok!\n"},
    {"$0000-$0000 in the plain listing", LoadFileBuilder().Segment(0x0000, {0xEA}), {"-d"},
     "[0002] Block:  0000-0000 (0001)\nOk!\n"},
    {"hardware registers as data", LoadFileBuilder().Segment(0xD000, {0x01, 0x02}), {"-xasm", "-dall"},
     ";[0002] Block:  D000-D001 (0002)\n"
     "\t\tORG\t$D000\n"
     "\t\tDTA\t$01\t;D000  01          \n"
     "\t\tDTA\t$02\t;D001  02          \n"
     "\n"
     ";Ok!\n"},
    {"hardware registers in the plain listing", LoadFileBuilder().Segment(0xD000, {0x01, 0x02}), {"-d"},
     "[0002] Block:  D000-D001 (0002)\n\nOk!\n"},
    {"origin just above zero wraps", LoadFileBuilder().Segment(0x0002, {0xD0, 0xFC}), {"-xa", "-dall"},
     "\t\t.WORD\t$FFFF\n"
     ";[0002] Block:  0002-0003 (0002)\n"
     "\t\t*=\t$FFFE\n\t\t.WORD\t$0002\n\t\t.WORD\t$0003\n"
     "\t\tBNE\t$0000\t;0002  D0 FC       \n"
     "\n"
     ";Ok!\n"},
    {"a branch whose target wraps around $FFFF: XASM refuses it, so its bytes stand as data", wrappingBranches,
     {"-xasm", "-dall"},
     ";[0002] Block:  FFF0-FFF2 (0003)\n"
     "\t\tORG\t$FFF0\n"
     "\t\tDTA\t$D0,$7F\t;FFF0  D0 7F       \n"
     "\t\tNOP\t\t;FFF2  EA          \n"
     "\n"
     ";[0009] Block:  FFFC-FFFF (0004)\n"
     "\t\tORG\t$FFFC\n"
     "\t\tBEQ\t$FFFF\t;FFFC  F0 01       \n"
     "\t\tDTA\t$D0,$00\t;FFFE  D0 00       \n"
     "\n"
     ";[0011] Block:  0004-0007 (0004)\n"
     "\t\tORG\t$0004\n"
     "\t\tDTA\t$D0,$80\t;0004  D0 80       \n"
     "\t\tBEQ\t$0000\t;0006  F0 F8       \n"
     "\n"
     ";Ok!\n"},
    {"the same in XA, which takes the branch", wrappingBranches, {"-xa", "-dall"},
     "\t\t.WORD\t$FFFF\n"
     ";[0002] Block:  FFF0-FFF2 (0003)\n"
     "\t\t*=\t$FFEC\n\t\t.WORD\t$FFF0\n\t\t.WORD\t$FFF2\n"
     "\t\tBNE\t$0071\t;FFF0  D0 7F       \n"
     "\t\tNOP\t\t;FFF2  EA          \n"
     "\n"
     ";[0009] Block:  FFFC-FFFF (0004)\n"
     "\t\t*=\t$FFF8\n\t\t.WORD\t$FFFC\n\t\t.WORD\t$FFFF\n"
     "\t\tBEQ\t$FFFF\t;FFFC  F0 01       \n"
     "\t\tBNE\t$0000\t;FFFE  D0 00       \n"
     "\n"
     ";[0011] Block:  0004-0007 (0004)\n"
     "\t\t*=\t$0000\n\t\t.WORD\t$0004\n\t\t.WORD\t$0007\n"
     "\t\tBNE\t$FF86\t;0004  D0 80       \n"
     "\t\tBEQ\t$0000\t;0006  F0 F8       \n"
     "\n"
     ";Ok!\n"},
    {"the same in the plain listing", wrappingBranches, {"-d", "-dall"},
     "[0002] Block:  FFF0-FFF2 (0003)\n"
     "FFF0  D0 7F       BNE\t$0071\n"
     "FFF2  EA          NOP\t\n"
     "\n"
     "[0009] Block:  FFFC-FFFF (0004)\n"
     "FFFC  F0 01       BEQ\t$FFFF\n"
     "FFFE  D0 00       BNE\t$0000\n"
     "\n"
     "[0011] Block:  0004-0007 (0004)\n"
     "0004  D0 80       BNE\t$FF86\n"
     "0006  F0 F8       BEQ\t$0000\n"
     "\n"
     "Ok!\n"},
};

// A branch target is the address of the branch plus 2 plus the signed offset byte. At $FFF0 an
// offset of $7F gives $10071, listed as $0071; at $FFFE an offset of 0 gives $10000, listed as
// $0000; at $0004 the offset $80 is -128 and gives $FF86. The neighbours stay inside: $FFFC with 1
// reaches $FFFF, and $0006 with $F8 (-8) reaches $0000. XASM source turns just the first three
// into DTA lines.
TEST(AssemblerSource, RestructuredForTheAssembler) {
  // The number in brackets is the offset of a segment in the file. For wrappingBranches that is 2
  // behind the $FFFF header, then 2 + 4 address bytes + 3 data bytes = $0009, then 9 + 4 + 4 =
  // $0011.
  for (const ListingCase& c : cases) CheckListing(c);
}

// With -xa, -dumps writes its symbols to system.inc in the working directory. Here the load file
// itself has that name, so writing the symbols would destroy the input.
TEST(AssemblerSource, IncludeFileNeverReplacesTheSource) {
  const Bytes source = LoadFileBuilder().Segment(0x2000, {0x60});
  TempDir dir;
  dir.Write("system.inc", source);
  // The child runs inside dir, so the source and the include file resolve to the same path.
  const ProgramResult result = RunTolvane({"-xa", "-dumps", "-s", "system.inc"}, dir.path());
  EXPECT_EQ(result.err, banner + "Refusing to overwrite the source file system.inc\n");
  // The refusal alone decides the exit status: it is 255 although the listing comes out whole and
  // ends with ;Ok!.
  EXPECT_EQ(result.status, 255);
  // The message does not prove that the file was left alone. Reading it back catches a program
  // that opens the include file for writing, and so empties it, before it notices the clash.
  EXPECT_EQ(dir.Read("system.inc"), source);
  // The listing is still made.
  EXPECT_EQ(result.out, "system.inc: #include \"system.inc\"\n\t\t.WORD\t$FFFF\n\t\tRTS\t\t;2000  60          \n\n\n;Ok!\n");
}

// The counterpart of the refusal above: the same clash of names, but with no include file to
// write. The listing has no #include line either, since there would be nothing to include.
TEST(AssemblerSource, IncludeFileWithNoNamesIsNotWrittenSoNotRefused) {
  // With every group disallowed, -dumps writes nothing, so a source of that
  // name is no reason to refuse.
  const Bytes source = LoadFileBuilder().Segment(0x2000, {0x60});
  // The error output must be the banner and nothing more, which shows that no refusal was printed.
  // The block at $2000 has its origin at $1FFC, four bytes lower for the two address words.
  CheckRun({.args = {"-xa", "-dumps", "-disallow_all", "system.inc"},
            .inputs = {{"system.inc", source}},
            .out = ";Binary file:  system.inc\n"
                   "\t\t.WORD\t$FFFF\n"
                   ";[0002] Block:  2000-2000 (0001)\n"
                   "\t\t*=\t$1FFC\n\t\t.WORD\t$2000\n\t\t.WORD\t$2000\n"
                   "\t\tRTS\t\t;2000  60          \n"
                   "\n\n"
                   ";Ok!\n",
            .err = banner});
  // The same for XASM, whose include file is symbols.asx instead of system.inc, so the source has
  // to take that name to make the clash. No ICL line is expected.
  CheckRun({.args = {"-xasm", "-dumps", "-dall", "-s", "symbols.asx"},
            .inputs = {{"symbols.asx", source}},
            .out = "symbols.asx: \t\tRTS\t\t;2000  60          \n\n\n;Ok!\n",
            .err = banner});
}

// An include file that cannot be opened for writing is reported by name and ends the run with
// status 255, unlike one that would overwrite the source, which has a message of its own.
TEST(AssemblerSource, IncludeFileThatCannotBeWritten) {
  TempDir dir;
  dir.Write("in.xex", LoadFileBuilder().Segment(0x2000, {0x60}));
  // A directory cannot be opened as a file for writing, whatever the user's rights, so this fails
  // for root too, where a read-only file would not. It must exist before the run: without it
  // symbols.asx would simply be written and the expectations below would not apply.
  ASSERT_EQ(::mkdir(dir.File("symbols.asx").c_str(), 0700), 0);
  const ProgramResult result = RunTolvane({"-xasm", "-dumps", "-s", "in.xex"}, dir.path());
  EXPECT_EQ(result.err, banner + "Unable to write file symbols.asx\n");
  EXPECT_EQ(result.status, 255);
}

}  // namespace

namespace {

// The first line of a listing names the source file. The test gives that name characters which
// each output format has to treat differently.
TEST(AssemblerSource, SourceNameStaysInsideItsComment) {
  // A line end would end the comment; in XA "/*" would open a C comment.
  const Bytes file = LoadFileBuilder().Segment(0x2000, {0x60});
  // The name is built from a directory d and a file that begins with an asterisk, so that the path
  // separator and the asterisk together form the opening of a C comment. A file name alone could
  // not hold the slash.
  TempDir dir;
  ASSERT_EQ(::mkdir(dir.File("d").c_str(), 0700), 0);
  dir.Write("d/*x\n.xex", file);
  // XA source replaces both the asterisk and the line end by a question mark. The 25 characters
  // cut out are the first line with its line end: 15 up to the name, 9 for the name and 1 for the
  // end.
  EXPECT_EQ(RunTolvane({"-xa", "d/*x\n.xex"}, dir.path()).out.substr(0, 25), ";Binary file:  d/?x?.xex\n");
  // XASM source keeps the asterisk, and the line end alone is replaced.
  EXPECT_EQ(RunTolvane({"-xasm", "d/*x\n.xex"}, dir.path()).out.substr(0, 25), ";Binary file:  d/*x?.xex\n");
  // The plain listing is not assembled, so the name appears as it is, line end included. Without
  // the leading semicolon the line is one character shorter, hence 24.
  EXPECT_EQ(RunTolvane({"-d", "d/*x\n.xex"}, dir.path()).out.substr(0, 24), "Binary file:  d/*x\n.xex\n");
}

}  // namespace

namespace {

// The listing of the segment $3000-$3001 with two NOPs, the first of most cases.
const std::string twoNopsAt3000 =
    ";[0002] Block:  3000-3001 (0002)\n"
    "\t\tORG\t$3000\n"
    "\t\tNOP\t\t;3000  EA          \n"
    "\t\tNOP\t\t;3001  EA          \n"
    "\n";

// XASM continues its block at a plain ORG of the address that block has
// reached; ORG a: and ORG f: start a block there all the same, f: after a $FFFF.
const ListingCase xasmOrigins[] = {
    {"adjoining segments: the second starts a block with ORG a:",
     LoadFileBuilder().Segment(0x3000, {0xEA, 0xEA}).Segment(0x3002, {0xEA, 0x60}), {"-xasm", "-dall"},
     twoNopsAt3000 +
     ";[0008] Block:  3002-3003 (0002)\n"
     "\t\tORG\ta:$3002\n"
     ";\t\tBlock merges with a previous block\n"
     "\t\tNOP\t\t;3002  EA          \n"
     "\t\tRTS\t\t;3003  60          \n"
     "\n"
     "\n"
     ";Ok!\n"},
    {"a repeated header: ORG f:, also where ORG a: would do",
     LoadFileBuilder().Segment(0x3000, {0xEA, 0xEA}).Header().Segment(0x3002, {0x60}).Segment(0x4000, {0x60}),
     {"-xasm", "-dall"},
     twoNopsAt3000 +
     ";[0008] ;     :  Unexpected second 0xffff format header\n"
     ";[000A] Block:  3002-3002 (0001)\n"
     "\t\tORG\tf:$3002\n"
     ";\t\tBlock merges with a previous block\n"
     "\t\tRTS\t\t;3002  60          \n"
     "\n"
     "\n"
     ";[000F] Block:  4000-4000 (0001)\n"
     "\t\tORG\t$4000\n"
     "\t\tRTS\t\t;4000  60          \n"
     "\n"
     "\n"
     ";Ok!\n"},
    {"a repeated header right after the first", LoadFileBuilder().Header().Segment(0x3000, {0x60}), {"-xasm", "-dall"},
     ";[0002] ;     :  Unexpected second 0xffff format header\n"
     ";[0004] Block:  3000-3000 (0001)\n"
     "\t\tORG\tf:$3000\n"
     "\t\tRTS\t\t;3000  60          \n"
     "\n"
     "\n"
     ";Ok!\n"},
    {"after INI and RUN a plain ORG starts a block, also next to the vector",
     LoadFileBuilder()
         .Segment(0x3000, {0xEA, 0xEA})
         .Init(0x3000)
         .Segment(0x3002, {0xEA})
         .Run(0x3000)
         .Segment(0x3003, {0xEA})
         .Init(0x3000)
         .Segment(0x02E4, {0x60}),
     {"-xasm", "-dall"},
     twoNopsAt3000 +
     ";[0008] ;Init :  3000\n"
     "\t\tINI\t$3000\n"
     "\n"
     ";[000E] Block:  3002-3002 (0001)\n"
     "\t\tORG\t$3002\n"
     "\t\tNOP\t\t;3002  EA          \n"
     "\n"
     ";[0013] ;Run  :  3000\n"
     "\t\tRUN\t$3000\n"
     ";[0019] Block:  3003-3003 (0001)\n"
     "\t\tORG\t$3003\n"
     ";\t\tBlock merges with a previous block\n"
     "\t\tNOP\t\t;3003  EA          \n"
     "\n"
     ";[001E] ;Init :  3000\n"
     "\t\tINI\t$3000\n"
     "\n"
     ";[0024] Block:  02E4-02E4 (0001)\n"
     "\t\tORG\t$02E4\n"
     "\t\tRTS\t\t;02E4  60          \n"
     "\n"
     "\n"
     ";Ok!\n"},
    {"a gap or an overlap: plain ORG",
     LoadFileBuilder().Segment(0x3000, {0xEA, 0xEA}).Segment(0x3003, {0xEA}).Segment(0x3003, {0x60}),
     {"-xasm", "-dall"},
     twoNopsAt3000 +
     ";[0008] Block:  3003-3003 (0001)\n"
     "\t\tORG\t$3003\n"
     "\t\tNOP\t\t;3003  EA          \n"
     "\n"
     ";[000D] Block:  3003-3003 (0001)\n"
     "\t\tORG\t$3003\n"
     ";\t\tWarning:  Completely overlaps a previous block--merged\n"
     "\t\tRTS\t\t;3003  60          \n"
     "\n"
     "\n"
     ";Ok!\n"},
    {"one byte of the run vector right after other bytes",
     LoadFileBuilder().Segment(0x02DF, {0xEA}).Segment(0x02E0, {0x00}), {"-xasm", "-dall"},
     ";[0002] Block:  02DF-02DF (0001)\n"
     "\t\tORG\t$02DF\n"
     "\t\tNOP\t\t;02DF  EA          \n"
     "\n"
     ";[0007] ;     :  Partial run address\n"
     ";Run  :  0000\n"
     "\t\tORG\ta:$02E0\n"
     "\t\tDTA\t$00\t;02E0  00          \n"
     ";\t\tBlock merges with a previous block\n"
     ";Ok!\n"},
    {"$0000 after a block that ends at $FFFF",
     LoadFileBuilder().Segment(0xFFFE, {0xEA, 0xEA}).Segment(0x0000, {0xEA, 0x60}), {"-xasm", "-dall"},
     ";[0002] Block:  FFFE-FFFF (0002)\n"
     "\t\tORG\t$FFFE\n"
     "\t\tNOP\t\t;FFFE  EA          \n"
     "\t\tNOP\t\t;FFFF  EA          \n"
     "\n"
     ";[0008] Block:  0000-0001 (0002)\n"
     "\t\tORG\ta:$0000\n"
     "\t\tNOP\t\t;0000  EA          \n"
     "\t\tRTS\t\t;0001  60          \n"
     "\n"
     "\n"
     ";Ok!\n"},
    {"XA keeps its words", LoadFileBuilder().Segment(0x3000, {0xEA}).Header().Segment(0x3001, {0x60}), {"-xa", "-dall"},
     "\t\t.WORD\t$FFFF\n"
     ";[0002] Block:  3000-3000 (0001)\n"
     "\t\t*=\t$2FFC\n\t\t.WORD\t$3000\n\t\t.WORD\t$3000\n"
     "\t\tNOP\t\t;3000  EA          \n"
     "\n"
     ";[0007] ;     :  Unexpected second 0xffff format header\n"
     "\t\t.WORD\t$FFFF\n"
     ";[0009] Block:  3001-3001 (0001)\n"
     "\t\t*=\t$2FFD\n\t\t.WORD\t$3001\n\t\t.WORD\t$3001\n"
     ";\t\tBlock merges with a previous block\n"
     "\t\tRTS\t\t;3001  60          \n"
     "\n"
     "\n"
     ";Ok!\n"},
};

// Which ORG appears depends on what came before. After $3000-$3001 the block has reached $3002, so
// a segment there needs ORG a:, while one at $3003 leaves a gap and takes a plain ORG. A repeated
// header calls for f: wherever the segment lies. INI and RUN end the block, so $02E4 right behind
// the vector $02E2-$02E3 is plain again. The next address wraps too: after $FFFE-$FFFF the segment
// at $0000 gets a:.
TEST(AssemblerSource, XasmStartsABlockWhereTheFileDoes) {
  // The last case runs -xa on a file with a repeated header, to hold that XA source spells the
  // header out as .WORD $FFFF and has no need of the ORG forms.
  for (const ListingCase& c : xasmOrigins) CheckListing(c);
}

// A whole example file with several troubles at once: a repeated header, code followed by data,
// and a last segment cut short. It runs without -dall, so addresses such as B0_ICCOM appear by
// name and the source opens with an ICL of symbols.asx, although -dumps is not given.
TEST(AssemblerSource, XasmListsTheBrokenExample) {
  // RunOnFile hands the bytes over under the name in.xex, which is why the first line shows that
  // name and not broken.xex.
  const ProgramResult result =
      RunOnFile(ReadFileBytes(std::string(TOLVANE_SOURCE_DIR) + "/examples/broken.xex"), {"-xasm"});
  // The program stores the buffer address $2021 and the length $0D, so $2021-$202D is data behind
  // the endless JMP at $201E; it is listed as instructions all the same. The second segment
  // adjoins the first at $2011, but the header between them makes it ORG f:. The last segment
  // declares $2100-$2105, six bytes, of which three are there, so the listing stops with the error
  // and has no ;Ok! line.
  EXPECT_EQ(result.out,
            ";Binary file:  in.xex\n"
            "\t\tICL\t'symbols.asx'\n"
            ";[0002] Block:  2000-2010 (0011)\n"
            "\t\tORG\t$2000\n"
            "\t\tLDX\t#$00\t;2000  A2 00       \n"
            "\t\tLDA\t#$0B\t;2002  A9 0B       \n"
            "\t\tSTA\tB0_ICCOM\t;2004  8D 42 03    \n"
            "\t\tLDA\t#$21\t;2007  A9 21       \n"
            "\t\tSTA\tB0_ICBAL\t;2009  8D 44 03    \n"
            "\t\tLDA\t#$20\t;200C  A9 20       \n"
            "\t\tSTA\tB0_ICBAH\t;200E  8D 45 03    \n"
            "\n"
            ";[0017] ;     :  Unexpected second 0xffff format header\n"
            ";[0019] Block:  2011-202D (001D)\n"
            "\t\tORG\tf:$2011\n"
            ";\t\tBlock merges with a previous block\n"
            "\t\tLDA\t#$0D\t;2011  A9 0D       \n"
            "\t\tSTA\tB0_ICBLL\t;2013  8D 48 03    \n"
            "\t\tLDA\t#$00\t;2016  A9 00       \n"
            "\t\tSTA\tB0_ICBLH\t;2018  8D 49 03    \n"
            "\t\tJSR\tCIOV\t;201B  20 56 E4    \n"
            "\t\tJMP\t$201E\t;201E  4C 1E 20    \n"
            "\t\tPHA\t\t;2021  48          \n"
            "\t\tEOR\tDSTAT\t;2022  45 4C       \n"
            "\t\tJMP\t$2C4F\t;2024  4C 4F 2C    \n"
            "\t\tJSR\t$5441\t;2027  20 41 54    \n"
            "\t\tEOR\t(LMARGN,X)\t;202A  41 52       \n"
            "\t\tEOR\t#$9B\t;202C  49 9B       \n"
            "\n"
            ";[003A] ;Run  :  2000\n"
            "\t\tRUN\t$2000\n"
            ";[0040] Block:  2100-2105 (0006)\n"
            "\t\tORG\t$2100\n"
            ";Error:  Truncated file:  missing data in load block (0003 bytes missing)\n");
}

}  // namespace
