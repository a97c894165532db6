// -compare and -fingerprint, run as a user runs them: exact output, exit
// status, and both files left as they were.

#include <gtest/gtest.h>

#include <algorithm>

#include "RunCase.h"
#include "digest/Digest.h"
#include "support/NeedsDigests.h"
#include "support/TempDir.h"
#include "support/UsageText.h"

namespace {

// Printed ahead of the result once both files are read. Cases that end sooner, such as a file that
// is missing or has no load file header, expect no such lines and so build their RunCase without
// Comparing.
const std::string namesAB = "A: a.xex\nB: b.xex\n";

// Puts a and b under the names that namesAB announces, so out holds just the lines after them. The
// statuses passed here are 0 for the same load, 2 for a difference and 255 when just one file
// stops at a fault; a command line that is refused ends with 1 and is spelled out in full instead.
RunCase Comparing(const Bytes& a, const Bytes& b, const std::string& out, int status) {
  return {.args = {"-compare", "a.xex", "b.xex"},
          .inputs = {{"a.xex", a}, {"b.xex", b}},
          .out = namesAB + out,
          .err = banner,
          .status = status};
}

// A sound file that loads nothing: one segment of padding.
const Bytes nothingLoaded = LoadFileBuilder().Segment(0x0000, {0x00});

// Each string passed in must end its own lines, since nothing is added after it.
std::string Differ(const std::string& lines) { return "Not the same load\n" + lines; }

// The reference load: $2000-$20FF is in memory when the init call at $2000 comes, $3000-$300F
// follows it, and the run address is $3000. A layout meant to match must keep each byte on its
// side of the init call, because memory is compared at that point as well as at the end.
const Bytes program =
    LoadFileBuilder().Filled(0x2000, 0x100, 0xEA).Init(0x2000).Filled(0x3000, 0x10, 0x60).Run(0x3000);

// Every layout below gives the init call and the end of the load the same memory as program has,
// though its bytes in the file differ. Where segments overlap or a vector is loaded twice, the
// later one counts: the fill of $00 is gone before the init call, and the run address $2000 gives
// way to $3000.
TEST(Compare, SameLoadWhateverTheLayout) {
  const struct {
    const char* title;
    Bytes b;
  } layouts[] = {
      {"the segments cut differently, repeated headers",
       LoadFileBuilder()
           .Filled(0x2000, 0x80, 0xEA)
           .Header()
           .Filled(0x2080, 0x80, 0xEA)
           .Init(0x2000)
           .Header()
           .Filled(0x3000, 0x10, 0x60)
           .Run(0x3000)},
      {"the run vector first", LoadFileBuilder().Run(0x3000).Filled(0x2000, 0x100, 0xEA).Init(0x2000).Filled(0x3000, 0x10, 0x60)},
      {"an overlap resolved the same way",
       LoadFileBuilder()
           .Filled(0x2000, 0x100, 0x00)
           .Filled(0x2000, 0x100, 0xEA)
           .Init(0x2000)
           .Filled(0x3008, 0x08, 0x60)
           .Filled(0x3000, 0x0C, 0x60)
           .Run(0x3000)},
      {"a second run vector", LoadFileBuilder().Run(0x2000).Filled(0x2000, 0x100, 0xEA).Init(0x2000)
                                  .Filled(0x3000, 0x10, 0x60).Run(0x3000)},
  };
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.title);
    CheckRun(Comparing(program, layout.b, "Same load\n", 0));
  }
}

// The source has several things a repair can change: a run vector ahead of the code, a repeated
// header, a segment of padding at $0000 and two segments that overlap. The second fill wins in
// $2040-$207F, so the load has 1 in $2000-$203F and 2 in $2040-$20BF, and the repaired file must
// give the same.
TEST(Compare, SameLoadAsItsRepairedFile) {
  TempDir dir;
  const Bytes source = LoadFileBuilder()
                           .Run(0x3000)
                           .Filled(0x2000, 0x80, 1)
                           .Header()
                           .Filled(0x2040, 0x80, 2)
                           .Init(0x2000)
                           .Segment(0x0000, {0x00});
  dir.Write("a.xex", source);
  ASSERT_EQ(RunTolvane({"-s", "a.xex", "b.xex"}, dir.path()).status, 0);
  // Without a change in the bytes the comparison below would be of two equal files and would prove
  // nothing about the repair.
  ASSERT_NE(dir.Read("b.xex"), source);
  const ProgramResult result = RunTolvane({"-compare", "a.xex", "b.xex"}, dir.path());
  EXPECT_EQ(result.out, namesAB + "Same load\n");
  EXPECT_EQ(result.status, 0);
}

// The bracketed numbers are file offsets. For a byte of memory it is the byte itself: a first
// segment has its header at [0002] and its data from [0006], so $4010 of a fill from $4000 is at
// [0016]. For a vector it is the start of its segment: after one byte at $2100 the init vector is
// at [0007].
TEST(Compare, FirstDifferenceInWords) {
  const struct {
    const char* title;
    Bytes a;
    Bytes b;
    // An event that one file lacks is also placed by the start of its segment: the store to $D301
    // after one init vector is at [0008], while a store that both files make, with other values,
    // is placed by its data byte, [0006]. In the second case B loads the range after the init
    // call, so final memory agrees and only the memory before the call is told.
    std::string differences;
  } cases[] = {
      {"an init address", LoadFileBuilder().Segment(0x2100, {0x60}).Init(0x2100),
       LoadFileBuilder().Segment(0x2100, {0x60}).Init(0x2180), "  init call 1: $2100 in A ([0007]), $2180 in B ([0007])\n"},
      {"a range loaded by one only", LoadFileBuilder().Filled(0x3000, 0x100, 0).Init(0x2000),
       LoadFileBuilder().Init(0x2000).Filled(0x3000, 0x100, 0),
       "  memory before init call 1 $3000-$30FF: loaded in A ([0006]), not in B\n"},
      {"bytes of the final memory", LoadFileBuilder().Filled(0x4000, 0x100, 0xA9),
       LoadFileBuilder().Filled(0x4000, 0x10, 0xA9).Filled(0x4010, 1, 0xEA).Filled(0x4011, 0xE3, 0xA9)
           .Filled(0x40F4, 0x0C, 0xEA),
       "  final memory $4010: $A9 in A ([0016]), $EA in B ([001A]) (and 12 more bytes in $4010-$40FF)\n"},
      {"the run address", LoadFileBuilder().Run(0x2000), nothingLoaded, "  run address: $2000 in A ([0002]), none in B\n"},
      {"a register", LoadFileBuilder().Segment(0xD301, {0xFE}), LoadFileBuilder().Segment(0xD301, {0xFF}),
       "  hardware store 1 $D301: $FE in A ([0006]), $FF in B ([0006])\n"},
      {"an init call more", LoadFileBuilder().Init(0x2000), LoadFileBuilder().Init(0x2000).Segment(0xD301, {0xFE}),
       "  event 2: none in A, hardware store $D301 in B ([0008])\n"},
  };
  // A difference is an answer and not a failure to compare, so it has a status of its own, 2.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    CheckRun(Comparing(c.a, c.b, Differ(c.differences), 2));
  }
}

// Thirteen init calls that all differ go past the limit of the plain report by two. The expected
// text is built in the same loop as the files, so the addresses and offsets in it follow the
// segments.
TEST(Compare, TellsElevenDifferencesAndCountsTheRest) {
  LoadFileBuilder a;
  LoadFileBuilder b;
  std::string told;
  for (int i = 0; i < 13; ++i) {
    // Steps of two keep the addresses of A even and those of B, one higher, odd, so no init call
    // of one file matches any call of the other.
    const auto address = static_cast<uint16_t>(0x3000 + 2 * i);
    a.Init(address);
    b.Init(static_cast<uint16_t>(address + 1));
    char line[80];
    // Each init vector is a segment of six bytes, after the two of the header.
    std::snprintf(line, sizeof line, "  init call %d: $%04X in A ([%04X]), $%04X in B ([%04X])\n", i + 1, address,
                  2 + 6 * i, address + 1, 2 + 6 * i);
    // Calls 1 to 11 are told, the last with $3014 in A and $3015 in B at [003E]; calls 12 and 13
    // are only counted.
    if (i < 11) told += line;
  }
  CheckRun(Comparing(a, b, Differ(told + "  and 2 more differences\n"), 2));
  // When one side has no event at all, the calls are told one by one as events. The padding at
  // $0000 in B does not count as loaded memory, or a line for it would appear here.
  CheckRun(Comparing(LoadFileBuilder().Init(0x2000).Init(0x2000), nothingLoaded,
                     Differ("  event 1: init call $2000 in A ([0002]), none in B\n"
                            "  event 2: init call $2000 in A ([0008]), none in B\n"),
                     2));
}

// -alldiffs: every differing byte, at its offsets in both files, adjacent
// ones under the line that names their run.
TEST(Compare, EveryDifferingByte) {
  const Bytes a = LoadFileBuilder().Filled(0x4000, 0x100, 0xA9).Run(0x4000);
  // The same addresses as a, cut into four segments, so the offsets drift apart by four for each
  // extra segment header: $40FD is at [0103] in A and, three headers later, at [010F] in B. The
  // single byte at $4010 gets one line, the run of three a heading and a line for each byte.
  const Bytes b = LoadFileBuilder()
                      .Filled(0x4000, 0x10, 0xA9)
                      .Filled(0x4010, 1, 0xEA)
                      .Filled(0x4011, 0xEC, 0xA9)
                      .Filled(0x40FD, 3, 0xEA)
                      .Run(0x4010);
  CheckRun({.args = {"-alldiffs", "-compare", "a.xex", "b.xex"},
            .inputs = {{"a.xex", a}, {"b.xex", b}},
            .out = namesAB + Differ("  final memory $4010: $A9 in A ([0016]), $EA in B ([001A])\n"
                                    "  final memory $40FD-$40FF, 3 bytes:\n"
                                    "    $40FD: $A9 in A ([0103]), $EA in B ([010F])\n"
                                    "    $40FE: $A9 in A ([0104]), $EA in B ([0110])\n"
                                    "    $40FF: $A9 in A ([0105]), $EA in B ([0111])\n"
                                    "  run address: $4000 in A ([0106]), $4010 in B ([0112])\n"),
            .err = banner,
            .status = 2});
  // The same load prints as without it.
  CheckRun({.args = {"-compare", "a.xex", "b.xex", "-alldiffs"},
            .inputs = {{"a.xex", program}, {"b.xex", program}},
            .out = namesAB + "Same load\n",
            .err = banner});
  // 10,000 lines at most, then how many differences were not told.
  TempDir dir;
  // Both fills cover 12288 bytes in one run. The heading takes the first of the 10,000 lines and
  // leaves 9999 for bytes, so the last one told is $1000 + 9998 = $370E, at offset 6 + 9998 =
  // [2714], and 12288 - 9999 = 2289 remain.
  dir.Write("a.xex", LoadFileBuilder().Filled(0x1000, 0x3000, 1));
  dir.Write("b.xex", LoadFileBuilder().Filled(0x1000, 0x3000, 2));
  const ProgramResult many = RunTolvane({"-alldiffs", "-compare", "a.xex", "b.xex"}, dir.path());
  EXPECT_EQ(many.status, 2);
  const std::string tail = "    $370E: $01 in A ([2714]), $02 in B ([2714])\n  and 2289 more differences\n";
  // Guards the subtraction below: with shorter output the unsigned result would wrap and substr
  // would throw instead of failing with a message.
  ASSERT_GE(many.out.size(), tail.size());
  EXPECT_EQ(many.out.substr(many.out.size() - tail.size()), tail);
  // Two name lines, the line that says the loads differ, the 10,000 lines of differences and the
  // closing count.
  EXPECT_EQ(std::count(many.out.begin(), many.out.end(), '\n'), 2 + 1 + 10000 + 1);
}

TEST(Compare, FaultsAndFilesThatCannotBeRead) {
  const Bytes sound = LoadFileBuilder().Segment(0x2000, {1});
  // The header and the sound segment take seven bytes, so the broken block begins at [0007]. It
  // promises $100 bytes and holds two, which leaves $FE missing.
  const Bytes truncated = LoadFileBuilder().Segment(0x2000, {1}).RawSegment(0x3000, 0x30FF, {1, 2});
  const Bytes garbage = Join({sound, Bytes(16, 0x1A)});
  const std::string truncation =
      "stops at [0007] Error:  Truncated file:  missing data in load block (00FE bytes missing)\n";
  // A fault in just one file gives no verdict on the load: the line about the fault stands in its
  // place, and the status is 255 whichever side it is on.
  CheckRun(Comparing(sound, truncated, "B " + truncation, 255));
  CheckRun(Comparing(truncated, sound, "A " + truncation, 255));
  // Both stop: compared as far as they load.
  CheckRun(Comparing(truncated, garbage,
                     "A " + truncation + "B stops at [0007] Error:  Apparent garbage fill at end of file (0010 bytes)\n" +
                         "Same load\n",
                     0));
  // Without the two header bytes the file is refused on standard output, whereas the files below
  // that cannot be opened are told about on the error stream. All three end with 255.
  CheckRun({.args = {"-compare", "a.xex", "b.xex"},
            .inputs = {{"a.xex", sound}, {"b.xex", LoadFileBuilder(false).Segment(0x2000, {1})}},
            .out = "b.xex: Not an Atari 8-bit binary load format file\n",
            .err = banner,
            .status = 255});
  CheckRun({.args = {"-compare", "a.xex", "missing.xex"},
            .inputs = {{"a.xex", sound}},
            .err = banner + "Unable to open file\n\nmissing.xex: No such file or directory\n",
            .status = 255});
  CheckRun({.args = {"-compare", "a.xex", "."},
            .inputs = {{"a.xex", sound}},
            .err = banner + "Unable to open file\n\n.: not a regular file\n",
            .status = 255});
}

// The names are taken before anything is read as a switch: -d and -- are files here, and only the
// -s after them is a switch again. With a single name left the value counts as missing, and the
// run ends with status 1.
TEST(Compare, NamesAreTheNextTwoArgumentsAsTheyStand) {
  CheckRun({.args = {"-compare", "-d", "--", "-s"},
            .inputs = {{"-d", program}, {"--", program}},
            .out = "A: -d\nB: --\nSame load\n",
            .err = banner});
  CheckRun({.args = {"-compare", "a.xex"},
            .inputs = {{"a.xex", program}},
            .out = "Missing value for switch 'compare'\n",
            .status = 1});
}

// Each row gives the whole output, so a command line with several conflicts also fixes which one
// is told. For example, -trace alone is named as typed, but beside a typed -d it is the -d that is
// named; and -alldiffs raises no complaint of its own once -compare is there.
TEST(Compare, RefusesWhatWouldWriteOrList) {
  const struct {
    std::vector<std::string> args;
    std::string out;
  } refusals[] = {
      {{"-compare", "a.xex", "b.xex", "-d"}, "-compare cannot be combined with -d\n"},
      {{"-xa", "-compare", "a.xex", "b.xex"}, "-compare cannot be combined with -xa\n"},
      {{"-compare", "a.xex", "b.xex", "-xasm"}, "-compare cannot be combined with -xasm\n"},
      {{"-split", "-compare", "a.xex", "b.xex"}, "-compare cannot be combined with -split\n"},
      {{"-compare", "a.xex", "b.xex", "-dumps"}, "-compare cannot be combined with -dumps\n"},
      {{"-compare", "a.xex", "b.xex", "-fingerprint"}, "-compare cannot be combined with -fingerprint\n"},
      {{"-compare", "a.xex", "b.xex", "out.xex"}, "-compare cannot be combined with the file name out.xex\n"},
      {{"-fingerprint", "-split", "a.xex"}, "-fingerprint cannot be combined with -split\n"},
      // The switch typed is named, not the -d that -trace, -info and -infoout imply.
      {{"-compare", "a.xex", "b.xex", "-trace"}, "-compare cannot be combined with -trace\n"},
      {{"-info", "hints.txt", "-fingerprint", "a.xex"}, "-fingerprint cannot be combined with -info\n"},
      {{"-fingerprint", "-infoout", "hints.txt", "a.xex"}, "-fingerprint cannot be combined with -infoout\n"},
      {{"-trace", "-d", "-compare", "a.xex", "b.xex"}, "-compare cannot be combined with -d\n"},
      {{"-xasm", "-trace", "-fingerprint", "a.xex"}, "-fingerprint cannot be combined with -xasm\n"},
      // A collection run's report is no comparison, and no fingerprint list.
      {{"-batch", "-compare", "a.xex", "b.xex"}, "-compare cannot be combined with -batch\n"},
      {{"-compare", "a.xex", "b.xex", "-json"}, "-compare cannot be combined with -json\n"},
      {{"-batch", "-fingerprint", "a.xex"}, "-fingerprint cannot be combined with -batch\n"},
      {{"-fingerprint", "-json", "a.xex"}, "-fingerprint cannot be combined with -json\n"},
      // -compare takes the names of -labels; a fingerprint has no addresses to word.
      {{"-fingerprint", "-labels", "names.lab", "a.xex"}, "-fingerprint cannot be combined with -labels\n"},
      {{"-compare", "a.xex", "b.xex", "-labels", "names.lab", "-labelsout", "out.lab"},
       "-compare cannot be combined with -labelsout\n"},
      // -alldiffs tells the differences of -compare alone.
      {{"-alldiffs", "a.xex"}, "-alldiffs works only with -compare\n"},
      {{"-alldiffs", "-fingerprint", "a.xex"}, "-alldiffs works only with -compare\n"},
      {{"-batch", "-alldiffs", "a.xex", "b.xex"}, "-alldiffs works only with -compare\n"},
      {{"-alldiffs", "-compare", "a.xex", "b.xex", "-fingerprint"}, "-compare cannot be combined with -fingerprint\n"},
      {{"-alldiffs", "-compare", "a.xex", "b.xex", "-d"}, "-compare cannot be combined with -d\n"},
  };
  // Both files are sound and present in every row, so a refusal can come only from the arguments.
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.out);
    CheckRun({.args = refusal.args,
              .inputs = {{"a.xex", program}, {"b.xex", program}},
              .out = refusal.out,
              .status = 1});
  }
  // The other switches change nothing.
  CheckRun({.args = {"-s", "-gaps", "10", "-dall", "-compare", "a.xex", "b.xex"},
            .inputs = {{"a.xex", program}, {"b.xex", program}},
            .out = namesAB + "Same load\n",
            .err = banner});
}

// Two loads that differ at named addresses, near them, and out of their reach.
const Bytes namedA = LoadFileBuilder()
                         .Segment(0x4000, {1, 2, 3, 4, 5, 6})
                         .Segment(0x4200, {7})
                         .Init(0x2000)
                         .Segment(0x5000, {8, 8})
                         .Run(0x2000);
// Against namedA it changes $4001-$4003 and $4200, moves both vectors up by 16 and leaves out the
// segment at $5000. Its run vector therefore starts at [0017], where namedA has the header of that
// segment and its own run vector only at [001D].
const Bytes namedB = LoadFileBuilder()
                         .Segment(0x4000, {1, 9, 9, 9, 5, 6})
                         .Segment(0x4200, {0})
                         .Init(0x2010)
                         .Run(0x2010);
// A hints file's label lines and xa's label file of -l: the earlier name of
// an address wins.
const Bytes hintsNames = TextBytes("; colours and code\nlabel 4000 colours\nlabel 2000 start\n");
// Gives $4000 a second name, hues, which must not show up because the hints file is passed first.
// The name for $5000 comes from this file alone, which shows that both files are read.
const Bytes xaNames = TextBytes("hues, 0x4000, 0, 0x0000\nloader, 0x5000, 0, 0x0000\n");

TEST(Compare, LabelsNameTheAddresses) {
  // The bytes at $4001-$4003 and $4200 still differ at the end of the load, but they are told
  // once, before the init call; the final memory lists only what is new, the range at $5000.
  const RunCase plain = Comparing(namedA, namedB,
                                  Differ("  memory before init call 1 $4001: $02 in A ([0007]), $09 in B ([0007])"
                                         " (and 2 more bytes in $4001-$4003)\n"
                                         "  memory before init call 1 $4200: $07 in A ([0010]), $00 in B ([0010])\n"
                                         "  init call 1: $2000 in A ([0011]), $2010 in B ([0011])\n"
                                         "  final memory $5000-$5001: loaded in A ([001B]), not in B\n"
                                         "  run address: $2000 in A ([001D]), $2010 in B ([0017])\n"),
                                  2);
  CheckRun(plain);
  // Starts from the plain case so that the files, status and offsets stay the same and only the
  // wording of addresses may change.
  RunCase named = plain;
  named.args = {"-compare", "a.xex", "b.xex", "-labels", "names.lab", "-labels", "xa.lab"};
  named.inputs.insert({{"names.lab", hintsNames}, {"xa.lab", xaNames}});
  // An address past a label is worded with a decimal distance, so $2010 is start+16, and the
  // address itself stays in brackets. $4200 is $200 past colours, too far to be named after it,
  // and keeps its bare form.
  named.out = namesAB + Differ("  memory before init call 1 colours+1 ($4001): $02 in A ([0007]), $09 in B ([0007])"
                               " (and 2 more bytes in colours+1 ($4001-$4003))\n"
                               "  memory before init call 1 $4200: $07 in A ([0010]), $00 in B ([0010])\n"
                               "  init call 1: start ($2000) in A ([0011]), start+16 ($2010) in B ([0011])\n"
                               "  final memory loader ($5000-$5001): loaded in A ([001B]), not in B\n"
                               "  run address: start ($2000) in A ([001D]), start+16 ($2010) in B ([0017])\n");
  CheckRun(named);
  // Every byte, and the run of them, worded by its name.
  named.args.push_back("-alldiffs");
  // The heading of a run is named by its first address, and each byte below it has its own
  // distance from the label.
  named.out = namesAB + Differ("  memory before init call 1 colours+1 ($4001-$4003), 3 bytes:\n"
                               "    colours+1 ($4001): $02 in A ([0007]), $09 in B ([0007])\n"
                               "    colours+2 ($4002): $03 in A ([0008]), $09 in B ([0008])\n"
                               "    colours+3 ($4003): $04 in A ([0009]), $09 in B ([0009])\n"
                               "  memory before init call 1 $4200: $07 in A ([0010]), $00 in B ([0010])\n"
                               "  init call 1: start ($2000) in A ([0011]), start+16 ($2010) in B ([0011])\n"
                               "  final memory loader ($5000-$5001): loaded in A ([001B]), not in B\n"
                               "  run address: start ($2000) in A ([001D]), start+16 ($2010) in B ([0017])\n");
  CheckRun(named);
}

TEST(Compare, LabelsFileThatCannotBeRead) {
  // A label file that fails ends the run with status 1 and not with the 255 of a program file, and
  // it does so before the names of A and B are printed.
  CheckRun({.args = {"-compare", "a.xex", "b.xex", "-labels", "missing.lab"},
            .inputs = {{"a.xex", program}, {"b.xex", program}},
            .err = banner + "Unable to read symbol file missing.lab\n",
            .status = 1});
  // The first line is sound, so the number in the message must be that of the line at fault, 2.
  CheckRun({.args = {"-compare", "a.xex", "b.xex", "-labels", "bad.lab"},
            .inputs = {{"a.xex", program}, {"b.xex", program}, {"bad.lab", TextBytes("label 2000 start\nnonsense\n")}},
            .err = banner + "bad.lab:2: no line of a symbol file (ld65 -Ln, xasm /t, xa -l or a hints file's label)\n",
            .status = 1});
}

TEST(Compare, HeaderOnlyStopsAsTheReportDoes) {
  // A file of just the header loads nothing and has no "Ok!": it is not the
  // same load as a file of one $0000-$0000 segment, which is sound.
  CheckRun(Comparing(LoadFileBuilder(), LoadFileBuilder().Segment(0x0000, {0x00}),
                     "A stops at [0002] Error:  No segment follows the header\n", 255));
}

using Fingerprint = NeedsDigests;

// The expected digests come from the program's own SHA-256, so these tests check which bytes are
// hashed and not the hash function itself.
std::string Sha256Hex(const Bytes& bytes) {
  digest::Sha256 sha;
  sha.Update(bytes);
  return digest::Hex(sha.Final());
}

// The example of the manual page, built by hand.
const Bytes manualExample = LoadFileBuilder().Segment(0x2000, {0xA9, 0x00}).Init(0x2000).Segment(0x2001, {0x01}).Run(0x2000);
const Bytes manualExampleForm = {'M', 0x00, 0x20, 0x01, 0x20, 0xA9, 0x00, 'I', 0x00, 0x20, 'M',
                                 0x01, 0x20, 0x01, 0x20, 0x01, 'R',  0x00, 0x20, 'E'};

// The second file loads $2001 before $2000, in two segments with a repeated header between them,
// and has its run vector first. The digest still matches, so the hashed form must join adjacent
// segments in address order and put the run address last.
TEST_F(Fingerprint, OfASmallFixtureByHand) {
  CheckRun({.args = {"-fingerprint", "in.xex"},
            .inputs = {{"in.xex", manualExample}},
            .out = Sha256Hex(manualExampleForm) + "  in.xex\n",
            .err = banner});
  // The same load in another layout has the same fingerprint.
  CheckRun({.args = {"-fingerprint", "in.xex"},
            .inputs = {{"in.xex", LoadFileBuilder().Run(0x2000).Segment(0x2001, {0x00}).Header().Segment(0x2000, {0xA9})
                                      .Init(0x2000).Segment(0x2001, {0x01})}},
            .out = Sha256Hex(manualExampleForm) + "  in.xex\n",
            .err = banner});
}

TEST_F(Fingerprint, FaultsNamesAndRefusals) {
  // A load that stops at a fault ends in F where a sound one ends in E, so the two never share a
  // form even when they load the same bytes.
  Bytes stopped = manualExampleForm;
  stopped.back() = 'F';
  // The sound part is 2 + 6 + 6 + 5 + 6 = 25 bytes, so the stray byte is at [0019], half of a
  // start address. The digest is still printed and the status is that of a sound file; the fault
  // goes to the error stream to keep the list clear of it.
  CheckRun({.args = {"-fingerprint", "in.xex"},
            .inputs = {{"in.xex", Join({manualExample, {0x00}})}},
            .out = Sha256Hex(stopped) + "  in.xex\n",
            .err = banner + "in.xex stops at [0019] Error:  Unexpected end of file in load range start address\n"});
  // Named as sha256sum names a file with a backslash or a line end in its name.
  CheckRun({.args = {"-fingerprint", "a\\b\nc"},
            .inputs = {{"a\\b\nc", manualExample}},
            .out = std::string(1, '\\').append(Sha256Hex(manualExampleForm)).append("  a\\\\b\\nc\n"),
            .err = banner});
  // Nothing is loaded before the stop, so the hashed form is the closing F alone.
  CheckRun({.args = {"-fingerprint", "in.xex"},
            .inputs = {{"in.xex", LoadFileBuilder()}},
            .out = Sha256Hex({'F'}) + "  in.xex\n",
            .err = banner + "in.xex stops at [0002] Error:  No segment follows the header\n"});
  // A file without the header gets no digest at all, unlike one that stops at a fault, and the run
  // ends with 255.
  CheckRun({.args = {"-fingerprint", "in.xex"},
            .inputs = {{"in.xex", Bytes{0x00, 0x00}}},
            .err = banner + "in.xex: Not an Atari 8-bit binary load format file\n",
            .status = 255});
  // The digests alone on standard output, a list that sha256sum -c can read.
  CheckRun({.args = {"-fingerprint", "a.xex", "b.bas", "c.xex"},
            .inputs = {{"a.xex", manualExample}, {"b.bas", Bytes{'1', '0', ' ', 'R', 'E', 'M'}}, {"c.xex", manualExample}},
            .out = Sha256Hex(manualExampleForm) + "  a.xex\n" + Sha256Hex(manualExampleForm) + "  c.xex\n",
            .err = banner + "b.bas: Not an Atari 8-bit binary load format file\n",
            .status = 255});
  // With no file to read it is a usage error, status 1, and not an empty list.
  CheckRun({.args = {"-fingerprint"}, .out = usageText, .status = 1});
  // Several files, a line each; one that cannot be read is told about, and
  // the run ends with 255.
  CheckRun({.args = {"-fingerprint", "a.xex", "missing.xex", "b.xex"},
            .inputs = {{"a.xex", manualExample}, {"b.xex", manualExample}},
            .out = Sha256Hex(manualExampleForm) + "  a.xex\n" + Sha256Hex(manualExampleForm) + "  b.xex\n",
            .err = banner + "Unable to open file\n\nmissing.xex: No such file or directory\n",
            .status = 255});
  // With no other file in the list, standard output stays empty.
  CheckRun({.args = {"-fingerprint", "missing.xex"},
            .err = banner + "Unable to open file\n\nmissing.xex: No such file or directory\n",
            .status = 255});
}

}  // namespace
