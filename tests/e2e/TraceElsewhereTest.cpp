// -trace on code that runs where it is not first loaded, one rule each: the
// exact listing in the three syntaxes, the source assembling back through xa
// and XASM, and -infoout's hints reading back to the same listing.

#include <gtest/gtest.h>

#include <string>

#include "Assembly.h"
#include "RunCase.h"
#include "support/ProgramRun.h"

namespace {

// An init routine at $2E00 with its message after it, which the main program
// loads over (as a cc65 program loads over its system check): the main
// program calls $2E06, where the text stood.
const Bytes overwrittenCheck = LoadFileBuilder()
    .Segment(0x2E00, {0xA9, 0x94, 0x8D, 0xC6, 0x02, 0x60, 0x48, 0x45, 0x4C, 0x4C, 0x4F, 0x9B})
    .Init(0x2E00)
    .Segment(0x2000, {0x20, 0x06, 0x2E, 0x60})
    .Segment(0x2E00, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA9, 0x01, 0x8D, 0xC8, 0x02, 0x60})
    .Run(0x2000);

// Three stages at $2040: data, the routine the unpacker at $3000 calls at
// $2042 when it runs as an init, and the data loaded over it after that.
const Bytes stagesOverEachOther = LoadFileBuilder()
    .Segment(0x2040, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00})
    .Segment(0x2040, {0x00, 0x00, 0xA9, 0x02, 0x8D, 0xC6, 0x02, 0x60})
    .Segment(0x3000, {0x20, 0x42, 0x20, 0x60})
    .Init(0x3000)
    .Segment(0x2040, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08})
    .Segment(0x4000, {0x60})
    .Run(0x4000);

const ListingCase elsewhereCases[] = {
    {"the label of an overwritten address stands on the segment the code that calls it sees", overwrittenCheck, {"-trace"},
     "[0002] Block:  2E00-2E0B (000C)\n"
     "L2E00:\n"
     "2E00  A9 94       LDA\t#$94\n"
     "2E02  8D C6 02    STA\tCOLOR2\n"
     "2E05  60          RTS\t\n"
     "\n"
     "2E06  48 45 4C 4C 4F           \"HELLO\"\n"
     "2E0B  9B\n"
     "\n"
     "[0012] Init :  2E00\n"
     "\n"
     "[0018] Block:  2000-2003 (0004)\n"
     "L2000:\n"
     "2000  20 06 2E    JSR\tL2E06\n"
     "2003  60          RTS\t\n"
     "\n"
     "\n"
     "[0020] Block:  2E00-2E0B (000C)\n"
     "2E00  00 00 00 00 00 00\n"
     "; called from L2000\n"
     "L2E06:\n"
     "2E06  A9 01       LDA\t#$01\n"
     "2E08  8D C8 02    STA\tCOLOR4\n"
     "2E0B  60          RTS\t\n"
     "\n"
     "\n"
     "[0030] Run  :  2000\n"
     "Ok!\n"},
    {"the same in XA", overwrittenCheck, {"-trace", "-xa", "-dall"},
     "\t\t.WORD\t$FFFF\n"
     ";[0002] Block:  2E00-2E0B (000C)\n"
     "\t\t*=\t$2DFC\n"
     "\t\t.WORD\t$2E00\n"
     "\t\t.WORD\t$2E0B\n"
     "L2E00\t\tLDA\t#$94\t;2E00  A9 94       \n"
     "\t\tSTA\t$02C6\t;2E02  8D C6 02    \n"
     "\t\tRTS\t\t;2E05  60          \n"
     "\n"
     "\t\t.BYT\t\"HELLO\"\t;2E06  48 45 4C 4C 4F \n"
     "\t\t.BYT\t$9B\t;2E0B  9B          \n"
     "\n"
     ";[0012] ;Init :  2E00\n"
     "\t\t.WORD\t$02E2\n"
     "\t\t.WORD\t$02E3\n"
     "\t\t.WORD\tL2E00\n"
     "\n"
     ";[0018] Block:  2000-2003 (0004)\n"
     "\t\t*=\t$1FFC\n"
     "\t\t.WORD\t$2000\n"
     "\t\t.WORD\t$2003\n"
     "L2000\t\tJSR\tL2E06\t;2000  20 06 2E    \n"
     "\t\tRTS\t\t;2003  60          \n"
     "\n"
     "\n"
     ";[0020] Block:  2E00-2E0B (000C)\n"
     "\t\t*=\t$2DFC\n"
     "\t\t.WORD\t$2E00\n"
     "\t\t.WORD\t$2E0B\n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00\t;2E00  00 00 00 00 00 00 \n"
     "; called from L2000\n"
     "L2E06\t\tLDA\t#$01\t;2E06  A9 01       \n"
     "\t\tSTA\t$02C8\t;2E08  8D C8 02    \n"
     "\t\tRTS\t\t;2E0B  60          \n"
     "\n"
     "\n"
     ";[0030] ;Run  :  2000\n"
     "\t\t.WORD\t$02E0\n"
     "\t\t.WORD\t$02E1\n"
     "\t\t.WORD\tL2000\n"
     ";Ok!\n"},
    {"the same in XASM", overwrittenCheck, {"-trace", "-xasm", "-dall"},
     ";[0002] Block:  2E00-2E0B (000C)\n"
     "\t\tORG\t$2E00\n"
     "L2E00\t\tLDA\t#$94\t;2E00  A9 94       \n"
     "\t\tSTA\t$02C6\t;2E02  8D C6 02    \n"
     "\t\tRTS\t\t;2E05  60          \n"
     "\n"
     "\t\tDTA\tc'HELLO'\t;2E06  48 45 4C 4C 4F \n"
     "\t\tDTA\t$9B\t;2E0B  9B          \n"
     "\n"
     ";[0012] ;Init :  2E00\n"
     "\t\tINI\tL2E00\n"
     "\n"
     ";[0018] Block:  2000-2003 (0004)\n"
     "\t\tORG\t$2000\n"
     "L2000\t\tJSR\tL2E06\t;2000  20 06 2E    \n"
     "\t\tRTS\t\t;2003  60          \n"
     "\n"
     "\n"
     ";[0020] Block:  2E00-2E0B (000C)\n"
     "\t\tORG\t$2E00\n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00\t;2E00  00 00 00 00 00 00 \n"
     "; called from L2000\n"
     "L2E06\t\tLDA\t#$01\t;2E06  A9 01       \n"
     "\t\tSTA\t$02C8\t;2E08  8D C8 02    \n"
     "\t\tRTS\t\t;2E0B  60          \n"
     "\n"
     "\n"
     ";[0030] ;Run  :  2000\n"
     "\t\tRUN\tL2000\n"
     ";Ok!\n"},
    {"the label an init call names stands on the segment it sees then", stagesOverEachOther, {"-trace"},
     "[0002] Block:  2040-2047 (0008)\n"
     "2040  00 00\n"
     "2042  00 00 00 00 00 00\n"
     "\n"
     "[000E] Block:  2040-2047 (0008)\n"
     "\t\tWarning:  Completely overlaps a previous block--merged\n"
     "2040  00 00\n"
     "; called from L3000\n"
     "L2042:\n"
     "2042  A9 02       LDA\t#$02\n"
     "2044  8D C6 02    STA\tCOLOR2\n"
     "2047  60          RTS\t\n"
     "\n"
     "\n"
     "[001A] Block:  3000-3003 (0004)\n"
     "L3000:\n"
     "3000  20 42 20    JSR\tL2042\n"
     "3003  60          RTS\t\n"
     "\n"
     "\n"
     "[0022] Init :  3000\n"
     "\n"
     "[0028] Block:  2040-2047 (0008)\n"
     "2040  01 02\n"
     "2042  03 04 05 06 07 08\n"
     "\n"
     "[0034] Block:  4000-4000 (0001)\n"
     "L4000:\n"
     "4000  60          RTS\t\n"
     "\n"
     "\n"
     "[0039] Run  :  4000\n"
     "Ok!\n"},
    {"the same in XA", stagesOverEachOther, {"-trace", "-xa", "-dall"},
     "\t\t.WORD\t$FFFF\n"
     ";[0002] Block:  2040-2047 (0008)\n"
     "\t\t*=\t$203C\n"
     "\t\t.WORD\t$2040\n"
     "\t\t.WORD\t$2047\n"
     "\t\t.BYT\t$00, $00\t;2040  00 00       \n"
     "\t\t.BYT\t$00, $00, $00, $00, $00, $00\t;2042  00 00 00 00 00 00 \n"
     "\n"
     ";[000E] Block:  2040-2047 (0008)\n"
     "\t\t*=\t$203C\n"
     "\t\t.WORD\t$2040\n"
     "\t\t.WORD\t$2047\n"
     ";\t\tWarning:  Completely overlaps a previous block--merged\n"
     "\t\t.BYT\t$00, $00\t;2040  00 00       \n"
     "; called from L3000\n"
     "L2042\t\tLDA\t#$02\t;2042  A9 02       \n"
     "\t\tSTA\t$02C6\t;2044  8D C6 02    \n"
     "\t\tRTS\t\t;2047  60          \n"
     "\n"
     "\n"
     ";[001A] Block:  3000-3003 (0004)\n"
     "\t\t*=\t$2FFC\n"
     "\t\t.WORD\t$3000\n"
     "\t\t.WORD\t$3003\n"
     "L3000\t\tJSR\tL2042\t;3000  20 42 20    \n"
     "\t\tRTS\t\t;3003  60          \n"
     "\n"
     "\n"
     ";[0022] ;Init :  3000\n"
     "\t\t.WORD\t$02E2\n"
     "\t\t.WORD\t$02E3\n"
     "\t\t.WORD\tL3000\n"
     "\n"
     ";[0028] Block:  2040-2047 (0008)\n"
     "\t\t*=\t$203C\n"
     "\t\t.WORD\t$2040\n"
     "\t\t.WORD\t$2047\n"
     "\t\t.BYT\t$01, $02\t;2040  01 02       \n"
     "\t\t.BYT\t$03, $04, $05, $06, $07, $08\t;2042  03 04 05 06 07 08 \n"
     "\n"
     ";[0034] Block:  4000-4000 (0001)\n"
     "\t\t*=\t$3FFC\n"
     "\t\t.WORD\t$4000\n"
     "\t\t.WORD\t$4000\n"
     "L4000\t\tRTS\t\t;4000  60          \n"
     "\n"
     "\n"
     ";[0039] ;Run  :  4000\n"
     "\t\t.WORD\t$02E0\n"
     "\t\t.WORD\t$02E1\n"
     "\t\t.WORD\tL4000\n"
     ";Ok!\n"},
    {"the same in XASM", stagesOverEachOther, {"-trace", "-xasm", "-dall"},
     ";[0002] Block:  2040-2047 (0008)\n"
     "\t\tORG\t$2040\n"
     "\t\tDTA\t$00,$00\t;2040  00 00       \n"
     "\t\tDTA\t$00,$00,$00,$00,$00,$00\t;2042  00 00 00 00 00 00 \n"
     "\n"
     ";[000E] Block:  2040-2047 (0008)\n"
     "\t\tORG\t$2040\n"
     ";\t\tWarning:  Completely overlaps a previous block--merged\n"
     "\t\tDTA\t$00,$00\t;2040  00 00       \n"
     "; called from L3000\n"
     "L2042\t\tLDA\t#$02\t;2042  A9 02       \n"
     "\t\tSTA\t$02C6\t;2044  8D C6 02    \n"
     "\t\tRTS\t\t;2047  60          \n"
     "\n"
     "\n"
     ";[001A] Block:  3000-3003 (0004)\n"
     "\t\tORG\t$3000\n"
     "L3000\t\tJSR\tL2042\t;3000  20 42 20    \n"
     "\t\tRTS\t\t;3003  60          \n"
     "\n"
     "\n"
     ";[0022] ;Init :  3000\n"
     "\t\tINI\tL3000\n"
     "\n"
     ";[0028] Block:  2040-2047 (0008)\n"
     "\t\tORG\t$2040\n"
     "\t\tDTA\t$01,$02\t;2040  01 02       \n"
     "\t\tDTA\t$03,$04,$05,$06,$07,$08\t;2042  03 04 05 06 07 08 \n"
     "\n"
     ";[0034] Block:  4000-4000 (0001)\n"
     "\t\tORG\t$4000\n"
     "L4000\t\tRTS\t\t;4000  60          \n"
     "\n"
     "\n"
     ";[0039] ;Run  :  4000\n"
     "\t\tRUN\tL4000\n"
     ";Ok!\n"},
};

TEST(TraceElsewhere, ShowsEachRule) {
  for (const ListingCase& c : elsewhereCases) CheckListing(c);
}

TEST(TraceElsewhere, InfooutReadsBackToTheSameListing) {
  for (const ListingCase& c : elsewhereCases) {
    SCOPED_TRACE(c.title);
    TempDir dir;
    dir.Write("in.xex", c.file);
    ExpectHintsReadBack(dir, "in.xex");
  }
}

// The study page's anchor of a label and a hints file's name follow the
// listing's placement: on the line of the segment that the calling code sees.
TEST(TraceElsewhere, PageAndHintsNamesFollowTheLabel) {
  TempDir dir;
  dir.Write("in.xex", overwrittenCheck);
  dir.Write("hints.txt", TextBytes("label 2E06 main_part\n"));
  const ProgramResult page = RunTolvane({"-html", "page.html", "in.xex"}, dir.path());
  ASSERT_EQ(page.status, 0) << page.err;
  const std::string html = dir.ReadText("page.html");
  EXPECT_NE(html.find("<span class=\"label\" id=\"l2E06\"><a href=\"#x2E06\">L2E06</a>:</span>\n"
                      "<span id=\"r3-2E06\" class=\"code\">"),
            std::string::npos);
  const ProgramResult named = RunTolvane({"-trace", "-info", "hints.txt", "in.xex"}, dir.path());
  ASSERT_EQ(named.status, 0) << named.err;
  EXPECT_NE(named.out.find("2E00  00 00 00 00 00 00\n; called from L2000\nmain_part:\n2E06  A9 01"),
            std::string::npos)
      << named.out;
}

using ElsewhereSource = AssemblerTest;

TEST_P(ElsewhereSource, AssemblesBack) {
  for (const ListingCase& c : elsewhereCases) {
    SCOPED_TRACE(c.title);
    TempDir dir;
    dir.Write("in.xex", c.file);
    ExpectRoundTrip(c.file, AssembleListing(assembler(), dir, "in.xex", {"-trace"}), BackFile::SameBytes);
  }
}

INSTANTIATE_TEST_SUITE_P(BothAssemblers, ElsewhereSource, ::testing::ValuesIn(bothAssemblers), AssemblerName);

}  // namespace
