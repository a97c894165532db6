// The symbol files of the real toolchains: ld65's -Ln, xasm's /t and xa's -l,
// made in the test from programs of its own, give the traced listing their
// names; the listing still assembles back, and -labelsout hands the names on
// to atari800's monitor.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Assembly.h"
#include "support/Atari800Labels.h"

namespace {

const char* const bumpC = R"(#include <stdio.h>

static unsigned char colours[4];

void bump(void) { ++colours[1]; }

int main(void) {
  bump();
  printf("colour %u\n", colours[1]);
  return 0;
}
)";

const char* const colourXasm = R"(	org $2000
start	lda #$94
	sta $2C6
	jsr paint
loop	jmp loop
paint	ldx #3
fill	sta $2C4,x
	dex
	bpl fill
	rts
	run start
)";

const char* const colourXa = R"(	.word $FFFF
	.word start, end-1
	*= $2000
start	lda #$94
	sta $2C6
	jsr _paint
loop	jmp loop
_paint	ldx #3
fill	sta $2C4,x
	dex
	bpl fill
	rts
end
	.word $02E0, $02E1, start
)";

struct Toolchain {
  const char* title;
  const char* tool;
  const char* sourceName;
  const char* source;
  const char* build;  // leaves prog.xex and the symbol file prog.sym
  std::vector<std::string> names;  // that the listing must define
};

const Toolchain toolchains[] = {
    {"cl65 with ld65 -Ln", "cl65", "bump.c", bumpC, "cl65 -t atari -O -Ln prog.sym -o prog.xex bump.c",
     {"_main", "_bump"}},
    {"xasm /t", "xasm", "colour.asx", colourXasm, "xasm colour.asx /q /t /l:prog.sym /o:prog.xex",
     {"START", "PAINT", "FILL"}},
    {"xa -l", "xa", "colour.s", colourXa, "xa -l prog.sym -o prog.xex colour.s", {"start", "_paint", "fill"}},
};

// Where a line of the listing defines the name: at its start, before a tab.
bool Defines(const std::string& listing, const std::string& name) {
  return listing.find("\n" + name + "\t") != std::string::npos;
}

class SymbolFiles : public AssemblerTest {};

TEST_P(SymbolFiles, TheToolchainsNamesAreTheListingsAndItAssemblesBack) {
  for (const Toolchain& toolchain : toolchains) {
    SCOPED_TRACE(toolchain.title);
    if (auto missing = MissingTool(toolchain.tool)) {
      if (UnderCi()) FAIL() << *missing;
      std::cout << "skipped " << toolchain.title << ": " << *missing << "\n";
      continue;
    }
    TempDir dir;
    dir.WriteText(toolchain.sourceName, toolchain.source);
    const CommandResult build = RunCommand(toolchain.build, dir.path());
    ASSERT_EQ(build.status, 0) << build.output;
    const Bytes program = dir.Read("prog.xex");
    const RoundTrip trip = AssembleListing(assembler(), dir, "prog.xex", {"-labels", "prog.sym"});
    ExpectRoundTrip(program, trip, BackFile::SameBytes);
    for (const std::string& name : toolchain.names) EXPECT_TRUE(Defines(trip.listing.out, name)) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(BothAssemblers, SymbolFiles, ::testing::ValuesIn(bothAssemblers), AssemblerName);

// Colours loaded over the OS's shadows at $02C4, and code that reads and writes
// a register of two Atari names: the symbol file's names win, the Atari names
// stay in comments, and the hints file's name at an Atari address gets none.
Bytes AtariAddressesProgram() {
  return LoadFileBuilder()
      .Segment(0x02C4, {0x01, 0x02, 0x03, 0x04, 0x05})
      .Segment(0x2000, {0xAD, 0x00, 0xD0, 0x8D, 0x00, 0xD0, 0xAD, 0xC6, 0x02, 0x8D, 0x1A, 0xD0, 0x4C, 0x0C, 0x20})
      .Run(0x2000)
      .bytes();
}

void WriteAtariAddressNames(const TempDir& dir) {
  dir.Write("in.xex", AtariAddressesProgram());
  dir.WriteText("prog.sym", "label 02C6 colours\nlabel D000 hpos\n");
  dir.WriteText("prog.hints", "label D01A border\n");
}

TEST(SymbolFiles, TheAtariNameASymbolFilesNameTakesTheListingKeepsInAComment) {
  TempDir dir;
  WriteAtariAddressNames(dir);
  const ProgramResult run = RunTolvane({"-info", "prog.hints", "-labels", "prog.sym", "in.xex"}, dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Binary file:  in.xex\n"
            "hpos = $D000 ; M0PF/HPOSP0\n"
            "border = $D01A\n"
            "[0002] Block:  02C4-02C8 (0005)\n"
            "02C4  01 02\n"
            "; colours: COLOR2 in the Atari symbols\n"
            "; read by $2006\n"
            "colours:\n"
            "02C6  03 04 05\n"
            "\n"
            "[000B] Block:  2000-200E (000F)\n"
            "L2000:\n"
            "2000  AD 00 D0    LDA\thpos\n"
            "2003  8D 00 D0    STA\thpos\n"
            "2006  AD C6 02    LDA\tcolours\n"
            "2009  8D 1A D0    STA\tborder\n"
            "; jumped to from L200C\n"
            "L200C:\n"
            "200C  4C 0C 20    JMP\tL200C\n"
            "\n"
            "[001E] Run  :  2000\n"
            "Ok!\n");
}

class AtariNameComments : public AssemblerTest {};

TEST_P(AtariNameComments, TheSourceWithTheAtariNamesInCommentsAssemblesBack) {
  TempDir dir;
  WriteAtariAddressNames(dir);
  const RoundTrip trip =
      AssembleListing(assembler(), dir, "in.xex", {"-info", "prog.hints", "-labels", "prog.sym"});
  ExpectRoundTrip(AtariAddressesProgram(), trip, BackFile::SameBytes);
  const std::string equate = IsXasm() ? "\nhpos\tEQU\t$D000\t; M0PF/HPOSP0\nborder\tEQU\t$D01A\n"
                                      : "\nhpos\t=\t$D000\t; M0PF/HPOSP0\nborder\t=\t$D01A\n";
  EXPECT_NE(trip.listing.out.find(equate), std::string::npos) << trip.listing.out;
  const std::string listed = IsXasm() ? "\n; colours: COLOR2 in the Atari symbols\n; read by $2006\ncolours\t\tDTA\t$03,"
                                      : "\n; colours: COLOR2 in the Atari symbols\n; read by $2006\ncolours\t\t.BYT\t$03,";
  EXPECT_NE(trip.listing.out.find(listed), std::string::npos) << trip.listing.out;
}

INSTANTIATE_TEST_SUITE_P(BothAssemblers, AtariNameComments, ::testing::ValuesIn(bothAssemblers), AssemblerName);

TEST(SymbolFiles, TheLabelFileGivesAtari800TheListingsNames) {
  if (auto missing = MissingTool("xa")) {
    if (UnderCi()) FAIL() << *missing;
    GTEST_SKIP() << *missing;
  }
  TempDir dir;
  dir.WriteText("colour.s", colourXa);
  ASSERT_EQ(RunCommand("xa -l prog.sym -o prog.xex colour.s", dir.path()).status, 0);
  dir.WriteText("more.hints", "label 02C6 background\n");
  const ProgramResult run =
      RunTolvane({"-info", "more.hints", "-labels", "prog.sym", "-labelsout", "prog.lab", "prog.xex"}, dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<std::pair<uint16_t, std::string>> expected = {
      {0x02C6, "background"}, {0x2000, "start"}, {0x2008, "loop"}, {0x200B, "_paint"}, {0x200D, "fill"},
      {0x2014, "end_2"}};  // XASM's END is a word of its own
  EXPECT_EQ(ReadAsAtari800Labels(dir.ReadText("prog.lab")), expected);
}

// -labelsout is an output of its own: never over the source or another output.
TEST(SymbolFiles, TheLabelFileIsRefusedOverTheSourceAndTheHints) {
  TempDir dir;
  dir.Write("in.xex", LoadFileBuilder().Segment(0x2000, {0x4C, 0x00, 0x20}).Run(0x2000).bytes());
  const ProgramResult overSource = RunTolvane({"-labelsout", "in.xex", "in.xex"}, dir.path());
  EXPECT_NE(overSource.status, 0);
  EXPECT_NE(overSource.err.find("Refusing to overwrite the source file in.xex"), std::string::npos) << overSource.err;
  const ProgramResult overHints = RunTolvane({"-infoout", "found.txt", "-labelsout", "found.txt", "in.xex"}, dir.path());
  EXPECT_NE(overHints.status, 0);
  EXPECT_NE(overHints.err.find("Refusing to overwrite the hints file found.txt"), std::string::npos) << overHints.err;
  EXPECT_EQ(dir.ReadText("found.txt").substr(0, 1), ";");
}

TEST(SymbolFiles, ALineOfNoSymbolFileStopsTheRunWithItsLine) {
  TempDir dir;
  dir.Write("in.xex", LoadFileBuilder().Segment(0x2000, {0x4C, 0x00, 0x20}).Run(0x2000).bytes());
  dir.WriteText("prog.sym", "al 002000 .start\nstart = $2000\n");
  const ProgramResult run = RunTolvane({"-labels", "prog.sym", "in.xex"}, dir.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  // As a hints file's error: before the banner, which a run that goes on prints.
  EXPECT_EQ(run.err,
            "prog.sym:2: no line of a symbol file (ld65 -Ln, xasm /t, xa -l or a hints file's label)\n");
  const ProgramResult missing = RunTolvane({"-labels", "none.sym", "in.xex"}, dir.path());
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "Unable to read symbol file none.sym\n");
}

}  // namespace
