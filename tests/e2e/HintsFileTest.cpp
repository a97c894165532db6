// -info and -infoout: hints that override the trace, every error of a hints
// file, and the file -infoout writes read back.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "RunCase.h"
#include "Assembly.h"

namespace {

// $2000 JSR $2007, traced from $2003: JSR $2008, RTS, two routines, then a
// routine nothing calls, text with a byte in it, a table and code behind it.
const Bytes hinted = LoadFileBuilder()
                         .Segment(0x2000, {0x20, 0x07, 0x20, 0x20, 0x08, 0x20, 0x60, 0x60, 0x60, 0xA9, 0x00, 0x41,
                                           0x42, 0x01, 0x43, 0x07, 0x20, 0x13, 0x20, 0xEA, 0x4C, 0x07, 0x20})
                         .Run(0x2003);

// Addresses stand both with and without '$', and ';' opens a comment of the hints file, on its own
// line or after an item. The two comments for 2007 are kept apart by one for 200D on purpose: the
// listing has to gather them at one address and print them in the order they were given. The text
// range runs over the byte $01 at $200D, which cannot be printed as text.
const std::string hints =
    "; hints for the fixture\n"
    "code 2009-200A      ; a routine nothing calls\n"
    "data $2000-$2002\n"
    "text 200B-200E\n"
    "words 200F-2012\n"
    "entry 2013\n"
    "label 2007 HANDLER\n"
    "label $2013 Start\n"
    "comment 2007 the handler: the table points at it\n"
    "comment 200D a byte in the text   ; a comment of the file\n"
    "comment 2007 and the code jumps to it\n";

// The plain listing of the fixture's block with those hints.
const std::string hintedListing =
    "2000  20 07 20\n"
    "L2003:\n"
    "2003  20 08 20    JSR\tL2008\n"
    "2006  60          RTS\t\n"
    "\n"
    "; the handler: the table points at it\n"
    "; and the code jumps to it\n"
    "; jumped to from $2014\n"
    "; pointer in $200F\n"
    "HANDLER:\n"
    "2007  60          RTS\t\n"
    "\n"
    "; called from L2003\n"
    "L2008:\n"
    "2008  60          RTS\t\n"
    "\n"
    "2009  A9 00       LDA\t#$00\n"
    "200B  41 42                    \"AB\"\n"
    "; a byte in the text\n"
    "200D  01\n"
    "200E  43                       \"C\"\n"
    "200F  07 20 13 20              HANDLER, Start\n"
    "; pointer in $2011\n"
    "Start:\n"
    "2013  EA          NOP\t\n"
    "2014  4C 07 20    JMP\tHANDLER\n"
    "\n";

// -trace is not on the command line: -info alone gives the labelled listing. The offsets follow
// from the file's layout: two signature bytes, four of segment header and $17 bytes of data put
// the run segment at 2 + 4 + $17 = $1D.
TEST(HintsFile, OverridesTheTrace) {
  CheckRun({{"-info", "hints.txt", "in.xex"},
            {{"in.xex", hinted}, {"hints.txt", TextBytes(hints)}},
            "Binary file:  in.xex\n"
            "[0002] Block:  2000-2016 (0017)\n" +
                hintedListing +
                "[001D] Run  :  2003\n"
                "Ok!\n",
            banner});
}

using HintedSource = AssemblerTest;

// The listing is made with the hints, assembled by the assembler under test and compared with the
// input. A name that is used but never defined, or one defined at a wrong address, would therefore
// show up as a failed assembly or as other bytes.
TEST_P(HintedSource, NamesLandInSourceAsLabels) {
  TempDir dir;
  dir.Write("in.xex", hinted);
  dir.WriteText("hints.txt", hints);
  const RoundTrip trip = AssembleListing(assembler(), dir, "in.xex", {"-info", "hints.txt"});
  ExpectRoundTrip(hinted, trip, BackFile::SameBytes);
  // The words are stored low byte first, so 07 20 is $2007 and 13 20 is $2013, and both must come
  // out as the hinted names. The two assemblers differ in the directive, not in the operands or
  // the trailing address and bytes.
  const std::string table = IsXasm() ? "\t\tDTA\ta(HANDLER),a(Start)\t;200F  07 20 13 20 \n"
                                     : "\t\t.WORD\tHANDLER, Start\t;200F  07 20 13 20 \n";
  // The table, the comment, the label and the jump are searched as one string, so they must follow
  // each other without a line in between. On a failure the whole listing is printed, since the
  // search itself says nothing of what was found instead.
  EXPECT_NE(trip.listing.out.find(table +
                                  "; pointer in $2011\n"
                                  "Start\t\tNOP\t\t;2013  EA          \n"
                                  "\t\tJMP\tHANDLER\t;2014  4C 07 20    \n"),
            std::string::npos)
      << trip.listing.out;
}

// A TEST_P body runs only through an instantiation. This one runs it for each element of
// bothAssemblers, and AssemblerName makes the suffix that tells the runs apart in the test's name.
INSTANTIATE_TEST_SUITE_P(BothAssemblers, HintedSource, ::testing::ValuesIn(bothAssemblers), AssemblerName);

// The file found.txt holds the result of the trace, not a copy of the hints. The hinted code at
// 2009-200A joins the traced code before it into 2003-200A, and the text range 200B-200E is split
// in three, because $200D holds $01: text 200B-200C, data 200D, text 200E. Addresses lose their
// '$' and the file's own comments are gone. The comment items stay in the order given and are not
// sorted, so 200D still stands between the two for 2007.
TEST(HintsFile, InfooutWritesWhatTheTraceFound) {
  CheckRun({{"-s", "-info", "hints.txt", "-infoout", "found.txt", "in.xex"},
            {{"in.xex", hinted}, {"hints.txt", TextBytes(hints)}},
            "in.xex: " + hintedListing + "Ok!\n",
            banner,
            0,
            {{"found.txt", TextBytes("; Tolvane -trace of in.xex\n"
                                     "data 2000-2002\n"
                                     "code 2003-200A\n"
                                     "text 200B-200C\n"
                                     "data 200D-200D\n"
                                     "text 200E-200E\n"
                                     "words 200F-2012\n"
                                     "code 2013-2016\n"
                                     "entry 2013\n"
                                     "label 2007 HANDLER\n"
                                     "label 2013 Start\n"
                                     "comment 2007 the handler: the table points at it\n"
                                     "comment 200D a byte in the text\n"
                                     "comment 2007 and the code jumps to it\n")}}});
}

// What -infoout writes, read back with -info, gives the same listing: the
// loop of correcting the hints starts from what the trace found.
TEST(HintsFile, InfooutReadsBackToTheSameListing) {
  // The fixture goes in without its hints here. In the second file the $2C at $2002 takes the two
  // bytes at $2003 as its operand, while the JMP at $2009 goes to $2003, so the same bytes can be
  // read in two ways. The same file loads $0600 twice, first as an init routine and then as text,
  // so one address has two meanings over the course of the load.
  const std::vector<Bytes> files = {
      hinted,
      LoadFileBuilder()
          .Segment(0x2000, {0xA9, 0x01, 0x2C, 0xA9, 0x02, 0x8D, 0xC6, 0x02, 0x60, 0x4C, 0x03, 0x20})
          .Segment(0x0600, {0xA9, 0x94, 0x8D, 0xC6, 0x02, 0x60})
          .Init(0x0600)
          .Segment(0x0600, TextBytes("HELLO"))
          .Segment(0x3000, {0x10, 0x30, 0x13, 0x30, 0xA9, 0x10, 0xA2, 0x30, 0x20, 0x56, 0xE4, 0x60})
          .Run(0x2000),
      ReadFileBytes(std::string(TOLVANE_SOURCE_DIR) + "/examples/hello.xex"),
  };
  // Each file gets a directory of its own, so nothing written for one can be read for the next.
  for (const Bytes& file : files) {
    TempDir dir;
    dir.Write("in.xex", file);
    ExpectHintsReadBack(dir, "in.xex");
  }
}

// The main program calls $3000; an init routine at $0600, with three bytes
// after its RTS that nothing calls and "OK", is overwritten by a message after
// its call.
const Bytes initOverwritten = LoadFileBuilder()
                                  .Segment(0x2000, {0x20, 0x00, 0x30, 0x60})
                                  .Segment(0x0600, Join({{0xA9, 0x94, 0x8D, 0xC6, 0x02, 0x60, 0xA9, 0x0E, 0x60},
                                                         TextBytes("OK")}))
                                  .Init(0x0600)
                                  .Segment(0x0600, Join({TextBytes("HELLO WORLD"), {0x9B}}))
                                  .Segment(0x3000, {0xA9, 0x01, 0x60})
                                  .Run(0x2000);

// The items of the init call describe the routine; the comment without "at"
// the message that takes its place.
const std::string initHints =
    "at init 1: label 0600 setup\n"
    "at init 1: comment 0600 sets the colour, then the message takes its place\n"
    "comment 0600 the message\n"
    "at init 1: data 0606-0608\n"
    "at init 1: text 0609-060A\n";

// This is the part of the listing for the two loads of $0600. The first segment takes 2 + 4 + 4 =
// $0A bytes with the signature, so the routine's header stands at $000A. Its 4 header bytes and 11
// data bytes lead to $0019 for the init vector, and that segment's 6 bytes lead to $001F for the
// message. Each block shows only its own comment for 0600, and "setup" appears in the first block
// alone.
const std::string initHintedBlocks =
    "[000A] Block:  0600-060A (000B)\n"
    "; sets the colour, then the message takes its place\n"
    "setup:\n"
    "0600  A9 94       LDA\t#$94\n"
    "0602  8D C6 02    STA\tCOLOR2\n"
    "0605  60          RTS\t\n"
    "\n"
    "0606  A9 0E 60\n"
    "0609  4F 4B                    \"OK\"\n"
    "\n"
    "[0019] Init :  0600\n"
    "\n"
    "[001F] Block:  0600-060B (000C)\n"
    "; the message\n"
    "0600  48 45 4C 4C 4F 20 57 4F 52 4C 44  \"HELLO WORLD\"\n"
    "060B  9B\n";

// Two items for the same address, one with "at init 1" and one without, must not clash or leak
// into each other's block. The routine is described as it is in memory when the init call is made,
// the message as memory is at the end.
TEST(HintsFile, ItemsOfAnInitCallDescribeTheMemoryItSees) {
  TempDir dir;
  dir.Write("in.xex", initOverwritten);
  dir.WriteText("hints.txt", initHints);
  const ProgramResult plain = RunTolvane({"-info", "hints.txt", "in.xex"}, dir.path());
  EXPECT_EQ(plain.status, 0);
  // Only the blocks at $0600 are compared; the ones at $2000 and $3000 stand around them in the
  // output.
  EXPECT_NE(plain.out.find(initHintedBlocks), std::string::npos) << plain.out;
  // Without the hints the trace takes the bytes after the RTS for a routine.
  const ProgramResult traced = RunTolvane({"-trace", "in.xex"}, dir.path());
  // This guards the check above: with -trace alone, $0606 gets a label and its bytes decode as LDA
  // #$0E. The data item for 0606-0608 is thus what turns them into plain bytes, and the test would
  // prove little if the trace left them as data anyway.
  EXPECT_NE(traced.out.find("L0606:\n0606  A9 0E       LDA\t#$0E\n"), std::string::npos) << traced.out;
}

// -infoout writes the init call's items for the memory that the message
// changes, and what it writes reads back to the same listing.
TEST(HintsFile, InfooutWritesTheItemsOfAnInitCall) {
  TempDir dir;
  dir.Write("in.xex", initOverwritten);
  dir.WriteText("hints.txt", initHints);
  // The same text is expected in found.txt for the three syntaxes, as the hints depend on what the
  // trace finds and not on how the listing is written. Each pass replaces the file of the one
  // before.
  for (const char* syntax : {"-d", "-xa", "-xasm"}) {
    SCOPED_TRACE(syntax);
    const ProgramResult first = RunTolvane({syntax, "-info", "hints.txt", "-infoout", "found.txt", "in.xex"}, dir.path());
    EXPECT_EQ(first.status, 0);
    // Ranges without "at" come first, in address order. "HELLO WORLD" has 11 characters, so the
    // text is 0600-060A and the $9B after it is data at 060B. The block at $2000 is in memory at
    // the init call too, but the message does not touch it, so it is written once and without
    // "at". The labels and comments follow the ranges, and each keeps the call it was given for.
    EXPECT_EQ(dir.ReadText("found.txt"),
              "; Tolvane -trace of in.xex\n"
              "text 0600-060A\n"
              "data 060B-060B\n"
              "code 2000-2003\n"
              "code 3000-3002\n"
              "at init 1: code 0600-0605\n"
              "at init 1: data 0606-0608\n"
              "at init 1: text 0609-060A\n"
              "at init 1: label 0600 setup\n"
              "at init 1: comment 0600 sets the colour, then the message takes its place\n"
              "comment 0600 the message\n");
    // The second run reads found.txt in place of the original hints and does not write it again,
    // so a difference can come only from something lost or changed in that file.
    EXPECT_EQ(RunTolvane({syntax, "-info", "found.txt", "in.xex"}, dir.path()).out, first.out);
  }
  // What the trace finds in the routine on its own: its code and the entry
  // after its RTS, at its call.
  ExpectHintsReadBack(dir, "in.xex");
  // This run has no -info, so found.txt is replaced by what the trace finds unaided.
  RunTolvane({"-trace", "-infoout", "found.txt", "in.xex"}, dir.path());
  const std::string found = dir.ReadText("found.txt");
  // Here LDA #$0E, RTS at 0606-0608 counts as code, which stretches the range to 0608, and the two
  // characters "OK" remain data. Nothing calls $0606, so an entry item is written for it as well
  // as the code range. The search string spans the three lines, so they must be adjacent and in
  // this order.
  EXPECT_NE(found.find("at init 1: code 0600-0608\nat init 1: data 0609-060A\nat init 1: entry 0606\n"),
            std::string::npos)
      << found;
}

using InitHintedSource = AssemblerTest;

// The source loads $0600 twice, and the bytes must come back in both places. The label "setup"
// belongs to the first load, but the init vector that follows has to resolve to it.
TEST_P(InitHintedSource, AssemblesBack) {
  TempDir dir;
  dir.Write("in.xex", initOverwritten);
  dir.WriteText("hints.txt", initHints);
  const RoundTrip trip = AssembleListing(assembler(), dir, "in.xex", {"-info", "hints.txt"});
  ExpectRoundTrip(initOverwritten, trip, BackFile::SameBytes);
  const std::string routine = "setup\t\tLDA\t#$94\t;0600  A9 94       \n";
  // Under the hints, the three bytes after the RTS are numbers and "OK" is a string. Both lines
  // are expected together, so no label may come between them.
  const std::string rest = IsXasm() ? "\t\tDTA\t$A9,$0E,$60\t;0606  A9 0E 60    \n\t\tDTA\tc'OK'\t;0609  4F 4B       \n"
                                    : "\t\t.BYT\t$A9, $0E, $60\t;0606  A9 0E 60    \n\t\t.BYT\t\"OK\"\t;0609  4F 4B       \n";
  EXPECT_NE(trip.listing.out.find(routine), std::string::npos) << trip.listing.out;
  EXPECT_NE(trip.listing.out.find(rest), std::string::npos) << trip.listing.out;
  // The init vector must name the routine instead of giving $0600. XASM has a directive for it,
  // while for XA the vector is an ordinary word.
  EXPECT_NE(trip.listing.out.find(IsXasm() ? "\t\tINI\tsetup\n" : "\t\t.WORD\tsetup\n"), std::string::npos)
      << trip.listing.out;
}

INSTANTIATE_TEST_SUITE_P(BothAssemblers, InitHintedSource, ::testing::ValuesIn(bothAssemblers), AssemblerName);

// RTS, then screen codes: "HI 'a", a graphics character ($40) and "\/*!".
const Bytes screenCodes =
    LoadFileBuilder().Segment(0x2000, {0x60, 0x28, 0x29, 0x00, 0x07, 0x61, 0x40, 0x3C, 0x0F, 0x0A, 0x01}).Run(0x2000);

// XASM writes them as d'...' strings, with the characters its strings cannot
// hold as numbers; XA as numbers with the text in a comment, where a backslash
// and "/*" would be read and are dots; the plain listing as d"...".
TEST(HintsFile, ScreenCodesInEachSyntax) {
  const std::pair<const char*, std::string> cases[] = {
      {"-d",
       "2001  28 29 00 07 61           d\"HI 'a\"\n"
       "2006  40\n"
       "2007  3C 0F 0A 01              d\"\\/*!\"\n"},
      {"-xa",
       "\t\t.BYT\t$28, $29, $00, $07, $61\t; \"HI 'a\"\t;2001  28 29 00 07 61 \n"
       "\t\t.BYT\t$40\t;2006  40          \n"
       "\t\t.BYT\t$3C, $0F, $0A, $01\t; \"./.!\"\t;2007  3C 0F 0A 01 \n"},
      {"-xasm",
       "\t\tDTA\td'HI ',$07,d'a'\t;2001  28 29 00 07 61 \n"
       "\t\tDTA\t$40\t;2006  40          \n"
       "\t\tDTA\t$3C,d'/*!'\t;2007  3C 0F 0A 01 \n"},
  };
  for (const auto& [syntax, lines] : cases) {
    SCOPED_TRACE(syntax);
    TempDir dir;
    dir.Write("in.xex", screenCodes);
    dir.WriteText("hints.txt", "screen 2001-200A\n");
    const ProgramResult run = RunTolvane({syntax, "-dall", "-info", "hints.txt", "-infoout", "found.txt", "in.xex"}, dir.path());
    EXPECT_NE(run.out.find(lines), std::string::npos) << run.out;
    // The single hinted range 2001-200A comes back as three, because the $40 at $2006 is no text:
    // screen 2001-2005, data 2006, screen 2007-200A. The RTS at $2000 is a code range of one
    // address, written with its first and last the same.
    EXPECT_EQ(dir.ReadText("found.txt"),
              "; Tolvane -trace of in.xex\ncode 2000-2000\nscreen 2001-2005\ndata 2006-2006\nscreen 2007-200A\n");
    // Three ranges must give the same lines as the one range they came from, so the split may not
    // depend on where a hint begins or ends.
    EXPECT_EQ(RunTolvane({syntax, "-dall", "-info", "found.txt", "in.xex"}, dir.path()).out, run.out);
  }
}

using ScreenSource = AssemblerTest;

// This proves the numbers and strings chosen for each assembler. A character encoded as plain text
// instead of as a screen code would change the bytes of the file built from the listing.
TEST_P(ScreenSource, AssemblesBack) {
  TempDir dir;
  dir.Write("in.xex", screenCodes);
  dir.WriteText("hints.txt", "screen 2001-200A\n");
  ExpectRoundTrip(screenCodes, AssembleListing(assembler(), dir, "in.xex", {"-info", "hints.txt"}), BackFile::SameBytes);
}

INSTANTIATE_TEST_SUITE_P(BothAssemblers, ScreenSource, ::testing::ValuesIn(bothAssemblers), AssemblerName);

struct HintErrorCase {
  std::string hints;
  std::string message;  // after "hints.txt:"
};

const HintErrorCase hintErrors[] = {
    {"cod 2000-2001\n", "1: unknown item 'cod' (code, data, text, words, screen, entry, inline, label, comment or runs)"},
    {"\n; a comment\n  code\n", "3: missing range FIRST-LAST after 'code'"},
    {"data 2000\n", "1: '2000' is no range FIRST-LAST of hexadecimal addresses"},
    {"text 2000-20G0\n", "1: '2000-20G0' is no range FIRST-LAST of hexadecimal addresses"},
    {"data 12345-12346\n", "1: '12345-12346' is no range FIRST-LAST of hexadecimal addresses"},
    {"words 2010-2000\n", "1: range 2010-2000 ends before it begins"},
    {"code 2000-2001 2002\n", "1: unexpected '2002' after the code item"},
    {"entry\n", "1: missing address after 'entry'"},
    {"entry $\n", "1: '$' is no hexadecimal address"},
    {"label\n", "1: missing address after 'label'"},
    {"label 2000\n", "1: missing name after 'label'"},
    {"label x2000 START\n", "1: 'x2000' is no hexadecimal address"},
    {"label 2000 1ABC\n", "1: '1ABC' is no label name (a letter or '_', then letters, digits or '_', 16 at most)"},
    {"label 2000 ABCDEFGHIJKLMNOPQ\n",
     "1: 'ABCDEFGHIJKLMNOPQ' is no label name (a letter or '_', then letters, digits or '_', 16 at most)"},
    {"label 2000 l2001\n", "1: 'l2001' has the form of the listing's own labels"},
    {"label 2000 lda\n", "1: 'lda' is a word of the assemblers"},
    {"label 2000 Org\n", "1: 'Org' is a word of the assemblers"},
    {"label 2000 ciov\n", "1: 'ciov' is an Atari system name"},
    {"inline\n", "1: missing address after 'inline'"},
    {"inline 20G0 zero\n", "1: '20G0' is no hexadecimal address"},
    {"inline 2000\n", "1: missing end after 'inline' (a count from 1 to 255, zero, eol or bit7)"},
    {"inline 2000 0\n", "1: '0' is no end of inline data (a count from 1 to 255, zero, eol or bit7)"},
    {"inline 2000 256\n", "1: '256' is no end of inline data (a count from 1 to 255, zero, eol or bit7)"},
    {"inline 2000 nul\n", "1: 'nul' is no end of inline data (a count from 1 to 255, zero, eol or bit7)"},
    {"inline 2000 eol 2\n", "1: unexpected '2' after the inline item"},
    {"inline 2000 eol\ninline 2000 2\n", "2: a second inline item for 2000, after the one of line 1"},
    {"comment\n", "1: missing address after 'comment'"},
    {"comment 2000 ; only a file comment\n", "1: missing text after 'comment'"},
    {"comment 20000 TEXT\n", "1: '20000' is no hexadecimal address"},
    {"comment 2000 C:\\DOS\n", "1: the comment may hold only printable characters, and no '\\' or '/*'"},
    {"code 2000-2010\ndata 2008-2020\n", "2: range 2008-2020 overlaps the range of line 1"},
    {"data 2000-2010\nentry 2005\n", "2: entry 2005 lies in the data range of line 1"},
    {"label 2000 ONE\nlabel 2000 TWO\nlabel 2000 THREE\n", "3: a third label for 2000, after those of lines 1 and 2"},
    // With another error in the file, a second item is one before the trace.
    {"label 2000 ONE\nlabel 2000 TWO\nfoo\n", "2: a second label for 2000, after the one of line 1"},
    {"label 2000 ONE\nlabel 2000 TWO\nlabel 2001 two\n", "2: a second label for 2000, after the one of line 1"},
    {"label 2000 ONE\nlabel 2000 ONE\n", "2: a second label for 2000, after the one of line 1"},
    {"label 2000 Start\nlabel 2001 START\n", "2: the name 'START' is given on line 1 already"},
    {"data 2000-2010\ncode 1F00-2000\nfoo\n", "2: range 1F00-2000 overlaps the range of line 1"},
    {"label 2000 A1\nfoo\ncode 2000-2001\nbar\n", "2: unknown item 'foo' (code, data, text, words, screen, entry, inline, label, comment or runs)"},
    {"at 1: code 2000-2001\n", "1: missing 'init N:' after 'at'"},
    {"at init\n", "1: missing init call after 'at init' (a number from 1, then ':')"},
    {"at init 0: entry 2000\n", "1: '0:' is no init call (a number from 1, then ':')"},
    {"at init 1 entry 2000\n", "1: '1' is no init call (a number from 1, then ':')"},
    {"at init x1: entry 2000\n", "1: 'x1:' is no init call (a number from 1, then ':')"},
    {"at init 1: ; nothing\n", "1: missing item after 'at init 1:'"},
    {"at init 1: cod 2000-2001\n", "1: unknown item 'cod' (code, data, text, words, screen, entry, inline, label, comment or runs)"},
    {"at init 1: data 2000-2010\ncode 2008-2020\nat init 1: code 2008-2020\n",
     "3: range 2008-2020 overlaps the range of line 1"},
    {"at init 2: inline 2000 eol\ninline 2000 eol\nat init 2: inline 2000 2\n",
     "3: a second inline item for 2000, after the one of line 1"},
    {"runs\n", "1: missing range FIRST-LAST after 'runs'"},
    {"runs 2000 at 0600\n", "1: '2000' is no range FIRST-LAST of hexadecimal addresses"},
    {"runs 2010-2000 at 0600\n", "1: range 2010-2000 ends before it begins"},
    {"runs 2000-2010\n", "1: missing 'at ADDRESS' after the range of 'runs'"},
    {"runs 2000-2010 to 0600\n", "1: missing 'at ADDRESS' after the range of 'runs'"},
    {"runs 2000-2010 at\n", "1: missing address after 'runs'"},
    {"runs 2000-2010 at 06G0\n", "1: '06G0' is no hexadecimal address"},
    {"runs 2000-2010 at 0600 0700\n", "1: unexpected '0700' after the runs item"},
    {"runs 2000-2010 at FFF0\n", "1: the code of 2000-2010 would run past $FFFF at FFF0"},
    {"runs 2000-2010 at 2000\n", "1: the code of 2000-2010 runs where it loads"},
    {"runs 2000-2010 at 0600\nruns 2010-2020 at 0700\n", "2: runs 2010-2020 overlaps the runs item of line 1"},
};

// Each error names the file and the line, and stops the run with status 1
// before anything is written: no listing, no destination, no include file, no
// -infoout file.
TEST(HintsFile, EveryErrorStopsTheRunBeforeAnythingIsWritten) {
  // The program itself is valid, so the status and the message can come only from the hints.
  const Bytes program = LoadFileBuilder().Segment(0x2000, {0x60}).Run(0x2000);
  for (const HintErrorCase& c : hintErrors) {
    SCOPED_TRACE(c.hints);
    // The switches and the second file name ask for each kind of output, which gives the run
    // something to leave behind if it failed too late. The expected error text has no banner in
    // front: these errors are found from the hints file alone, before the program is announced.
    CheckRun({{"-xa", "-dumps", "-info", "hints.txt", "-infoout", "found.txt", "in.xex", "out.xex"},
              {{"in.xex", program}, {"hints.txt", TextBytes(c.hints)}},
              "",
              "hints.txt:" + c.message + "\n",
              1});
  }
}

// Addresses the file does not load, and the addresses with two labels, are
// known only once it is read: the banner is out, nothing else.
TEST(HintsFile, AddressesTheFileDoesNotLoad) {
  // The file makes one init call, after both blocks are loaded. The block at $2000 is a single
  // byte, which makes $2001 the first address outside it.
  const Bytes program = LoadFileBuilder().Segment(0x2000, {0x60}).Segment(0x3000, {0x60}).Init(0x3000).Run(0x2000);
  // The vectors at $02E0-$02E3 do not count as loaded blocks, although the file sets them, so a
  // comment at 02E1 and an inline item at 02E2 are refused. A runs range must be loaded
  // throughout: 2000-2001 fails on its second byte, and the message names that address. In the
  // last case the label at init 1 and the one without "at" still clash, as the byte at $2000 does
  // not change between the two.
  const HintErrorCase cases[] = {
      {"\nentry 4000\n", "2: entry 4000 lies in no block loaded at the end"},
      {"inline 4000 zero\n", "1: inline 4000 lies in no block loaded at the end"},
      {"comment 2001 FAR\n", "1: comment 2001 lies in no loaded block"},
      {"comment 02E1 the run vector\n", "1: comment 02E1 lies in no loaded block"},
      {"label 2000 Main\nat init 2: label 3000 Second\n", "2: no init call 2 (the file makes 1)"},
      {"at init 1: entry 4000\n", "1: entry 4000 lies in no block loaded at init 1"},
      {"at init 1: inline 02E2 zero\n", "1: inline 02E2 lies in no block loaded at init 1"},
      {"at init 1: comment 4000 FAR\n", "1: comment 4000 lies in no loaded block at init 1"},
      {"runs 2000-2001 at 0600\n", "1: runs 2000-2001 holds 2001, which no block loads at the end"},
      {"at init 1: runs 02E0-02E3 at 0600\n", "1: runs 02E0-02E3 holds 02E0, which no block loads at init 1"},
      // Whether the address has a second label, the trace tells.
      {"label 2000 ONE\nlabel 2000 TWO\n", "2: a second label for 2000, after the one of line 1"},
      {"label 2000 ONE\nat init 1: label 2000 TWO\n", "2: a second label for 2000, after the one of line 1"},
  };
  for (const HintErrorCase& c : cases) {
    SCOPED_TRACE(c.hints);
    // In contrast to the errors of the hints file alone, these come after the banner. Standard
    // output must still be empty, so the check has to be finished before the first line of the
    // listing.
    CheckRun({{"-xa", "-dumps", "-info", "hints.txt", "in.xex", "out.xex"},
              {{"in.xex", program}, {"hints.txt", TextBytes(c.hints)}},
              "",
              banner + "hints.txt:" + c.message + "\n",
              1});
  }
}

TEST(HintsFile, MissingFileOrName) {
  const Bytes program = LoadFileBuilder().Segment(0x2000, {0x60});
  // An unreadable hints file ends the run before the banner, and no listing is made without the
  // hints.
  CheckRun({{"-info", "none.txt", "in.xex"}, {{"in.xex", program}}, "", "Unable to read hints file none.txt\n", 1});
  // With -info last there is no argument left to take as its value. This message goes to standard
  // output, unlike those about the hints file, which go to the error output.
  CheckRun({{"in.xex", "-info"}, {{"in.xex", program}}, "Missing value for switch 'info'\n", "", 1});
  // The name is taken as it stands, even when it looks like a switch.
  CheckRun({{"-info", "-d", "in.xex"}, {{"in.xex", program}}, "", "Unable to read hints file -d\n", 1});
}

// A hints file that cannot be created is told with the reason, as the
// destination is; the listing goes on and the run ends with 255.
TEST(HintsFile, InfooutThatCannotBeCreatedSaysWhy) {
  // The directory "nodir" does not exist and is not created for the file. The listing is expected
  // whole, down to its "Ok!", so the status is the only sign of the failure on the way out besides
  // the error text.
  CheckRun({{"-s", "-trace", "-infoout", "nodir/found.txt", "in.xex"},
            {{"in.xex", LoadFileBuilder().Segment(0x2000, {0x60}).Run(0x2000)}},
            "in.xex: L2000:\n2000  60          RTS\t\n\n\nOk!\n",
            banner + "Unable to open file\n\nnodir/found.txt: No such file or directory\n",
            255});
}

// LDA $86, STA $0086 (absolute below $100), LDA $0600,X, STA COLBK, JSR CIOV,
// LDA ($88),Y, RTS, two bytes: the hints name addresses no line lists.
const Bytes namedOutside = LoadFileBuilder()
                               .Segment(0x2000, {0xA5, 0x86, 0x8D, 0x86, 0x00, 0xBD, 0x00, 0x06, 0x8D, 0x1A, 0xD0, 0x20,
                                                 0x56, 0xE4, 0xB1, 0x88, 0x60, 0x00, 0x06})
                               .Run(0x2000);
// The item for 88 stands last, after E456, so the order of the equates shows whether they are
// sorted. D01A and E456 have Atari names of their own, COLBK and CIOV, which the hints replace.
const std::string outsideHints =
    "label 86 state\nlabel 0600 buffer\nlabel D01A backdrop\nlabel E456 my_ciov\nlabel 88 ptr\n";

// Equates at the top, in address order, and every operand that names the
// address uses the name, before the Atari names; an absolute operand below
// $100 keeps its size.
TEST(HintsFile, NamesOutsideTheLoadedBytesAreEquates) {
  // The first two instructions both show "state", though one is two bytes long and the other
  // three. In the plain listing the bytes alone tell them apart.
  const std::string code =
      "L2000:\n"
      "2000  A5 86       LDA\tstate\n"
      "2002  8D 86 00    STA\tstate\n"
      "2005  BD 00 06    LDA\tbuffer,X\n"
      "2008  8D 1A D0    STA\tbackdrop\n"
      "200B  20 56 E4    JSR\tmy_ciov\n"
      "200E  B1 88       LDA\t(ptr),Y\n"
      "2010  60          RTS\t\n"
      "\n"
      "2011  00 06\n"
      "\n";
  // The equates stand before the first block. Addresses below $100 are written with two digits and
  // the others with four.
  CheckRun({{"-trace", "-info", "hints.txt", "in.xex"},
            {{"in.xex", namedOutside}, {"hints.txt", TextBytes(outsideHints)}},
            "Binary file:  in.xex\n"
            "state = $86\n"
            "ptr = $88\n"
            "buffer = $0600\n"
            "backdrop = $D01A\n"
            "my_ciov = $E456\n"
            "[0002] Block:  2000-2012 (0013)\n" +
                code + "[0019] Run  :  2000\nOk!\n",
            banner});
  // The "A:" keeps STA at three bytes. "STA state" with state at $86 would be assembled in the
  // two-byte zero page form, and all that follows would move down by one. The LDA before it needs
  // no prefix, since the short form is the one in the file.
  CheckRun({{"-xasm", "-dall", "-info", "hints.txt", "in.xex"},
            {{"in.xex", namedOutside}, {"hints.txt", TextBytes(outsideHints)}},
            ";Binary file:  in.xex\n"
            "state\tEQU\t$86\n"
            "ptr\tEQU\t$88\n"
            "buffer\tEQU\t$0600\n"
            "backdrop\tEQU\t$D01A\n"
            "my_ciov\tEQU\t$E456\n"
            ";[0002] Block:  2000-2012 (0013)\n"
            "\t\tORG\t$2000\n"
            "L2000\t\tLDA\tstate\t;2000  A5 86       \n"
            "\t\tSTA\tA:state\t;2002  8D 86 00    \n"
            "\t\tLDA\tbuffer,X\t;2005  BD 00 06    \n"
            "\t\tSTA\tbackdrop\t;2008  8D 1A D0    \n"
            "\t\tJSR\tmy_ciov\t;200B  20 56 E4    \n"
            "\t\tLDA\t(ptr),Y\t;200E  B1 88       \n"
            "\t\tRTS\t\t;2010  60          \n"
            "\n"
            "\t\tDTA\t$00,$06\t;2011  00 06       \n"
            "\n"
            ";[0019] ;Run  :  2000\n"
            "\t\tRUN\tL2000\n"
            ";Ok!\n",
            banner});
}

using HintedEquates = AssemblerTest;

TEST_P(HintedEquates, EquatesAndCommentsAssembleBack) {
  // One comment falls on an instruction that needs the size prefix and one on data bytes, so
  // comment lines are assembled among both kinds.
  const std::string hintsWithComments = outsideHints + "comment 2002 the long form\ncomment 2011 two bytes\n";
  TempDir dir;
  dir.Write("in.xex", namedOutside);
  dir.WriteText("hints.txt", hintsWithComments);
  const RoundTrip trip = AssembleListing(assembler(), dir, "in.xex", {"-info", "hints.txt"});
  ExpectRoundTrip(namedOutside, trip, BackFile::SameBytes);
  // XA marks the absolute form with '!' where XASM uses "A:". The comment must stand directly
  // above the instruction it was given for.
  const std::string longForm = IsXasm() ? "; the long form\n\t\tSTA\tA:state" : "; the long form\n\t\tSTA\t!state";
  EXPECT_NE(trip.listing.out.find(longForm), std::string::npos) << trip.listing.out;
}

INSTANTIATE_TEST_SUITE_P(BothAssemblers, HintedEquates, ::testing::ValuesIn(bothAssemblers), AssemblerName);

// cc65's names begin with '_', and an Atari name at its own address is a name
// the listing gives already: both are taken, and both assemblers take the
// listing.
using CompilerNames = AssemblerTest;

// CIOV is accepted here because E456 is its own address; the same name for 2000 is refused as a
// system name.
TEST_P(CompilerNames, UnderscoresAndAnAtariNameAtItsOwnAddressAreTaken) {
  // $2000 JSR $2006, JMP $2000; $2006 JSR CIOV, RTS.
  const Bytes program =
      LoadFileBuilder().Segment(0x2000, {0x20, 0x06, 0x20, 0x4C, 0x00, 0x20, 0x20, 0x56, 0xE4, 0x60}).Run(0x2000).bytes();
  TempDir dir;
  dir.Write("in.xex", program);
  dir.WriteText("hints.txt", "label 2000 __STARTUP__\nlabel 2006 _main\nlabel E456 CIOV\n");
  const RoundTrip trip = AssembleListing(assembler(), dir, "in.xex", {"-info", "hints.txt"});
  ExpectRoundTrip(program, trip, BackFile::SameBytes);
  const std::string& listing = trip.listing.out;
  // The leading line break makes sure the name starts its line and is a label, not an operand. At
  // 11 characters __STARTUP__ is past the first tab stop and needs one tab to reach the
  // instruction column, while _main needs two.
  EXPECT_NE(listing.find("\n__STARTUP__\tJSR\t_main"), std::string::npos) << listing;
  EXPECT_NE(listing.find("\n_main\t\tJSR\tCIOV"), std::string::npos) << listing;
  // The Atari name changes nothing: the same listing as without it.
  dir.WriteText("fewer.txt", "label 2000 __STARTUP__\nlabel 2006 _main\n");
  // The two hints files differ only in the item for E456. If that item added an equate of its own,
  // or changed the operand, the listings would not be equal.
  EXPECT_EQ(RunTolvane({assembler().listingSwitch, "-info", "fewer.txt", "in.xex"}, dir.path()).out,
            RunTolvane({assembler().listingSwitch, "-info", "hints.txt", "in.xex"}, dir.path()).out);
}

INSTANTIATE_TEST_SUITE_P(BothAssemblers, CompilerNames, ::testing::ValuesIn(bothAssemblers), AssemblerName);

}  // namespace
