// Loader verdicts: the table's invariants, every row on the smallest file that
// shows it, and the verdict of each loader from a file's cases.

#include "analysis/LoaderVerdicts.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "analysis/FillAfterProgram.h"
#include "sdx/Executable.h"
#include "support/LoadFileBuilder.h"

namespace {

using analysis::LoadCase;
using analysis::Outcome;

// Pins down what other code takes for granted about loaderTable. A case's number serves as its
// row's index, and the reasons are pieces of text that get joined into one line, so their first
// letter and their punctuation matter.
TEST(LoaderVerdicts, TableRowsAreInCaseOrderAndReasonsGoWithTheOutcome) {
  for (std::size_t index = 0; index < analysis::loaderTable.size(); ++index) {
    const analysis::LoaderRow& row = analysis::loaderTable[index];
    SCOPED_TRACE(index);
    // loaderTable is indexed by the number of a LoadCase, so a row out of place would hand out the
    // outcome and reason of another case without any error.
    EXPECT_EQ(static_cast<std::size_t>(row.loadCase), index);
    for (const analysis::LoaderAction& action : row.actions) {
      // A loader that does not run the file as meant says why; one that does
      // may say what the user should know (loading over DUP).
      if (action.outcome != Outcome::Runs) {
        EXPECT_FALSE(action.reason.empty());
      }
      EXPECT_EQ(action.reason.find(';'), std::string_view::npos) << "the verdicts join reasons with ';'";
      if (!action.reason.empty()) {
        // A reason continues a line after its outcome, as in "fails: loads over DOS", so it starts
        // in lower case. The cast is needed because islower is undefined for a negative char.
        EXPECT_TRUE(std::islower(static_cast<unsigned char>(action.reason.front())));
      }
    }
  }
  // Holds only while LoadsNothing is the last enumerator. A case added after it must take its
  // place here, or the count no longer covers the whole enum.
  EXPECT_EQ(static_cast<std::size_t>(LoadCase::LoadsNothing) + 1, analysis::loaderTable.size());
}

// Finds a file's cases from its bytes. A file that reads as an SDX executable gets an empty load
// scan and is judged through the executable pointer; any other file is scanned as a load file and
// the pointer is null.
std::vector<LoadCase> Cases(const Bytes& file) {
  const std::optional<sdx::Executable> executable = sdx::ReadExecutable(file);
  const xex::LoadScan scan = executable ? xex::LoadScan{} : xex::ScanLoadFile(file);
  return analysis::FindLoadCases(scan, xex::SummarizeLoad(scan, file), executable ? &*executable : nullptr, file);
}

// The 6502 opcode RTS, the shortest program that returns. As a segment at $4000 it fills
// $4000-$4000, which keeps each file down to the one trait it shows.
const Bytes rts = {0x60};

// The cases are compared as whole vectors, so their order counts as well as their presence, and an
// empty list means that no case may be found.
struct CaseFixture {
  const char* title;
  Bytes file;
  std::vector<LoadCase> cases;
};

// Addresses sit at the edges. The fill from $1500 to $15FF crosses $153F, the end of DOS, and so
// gives two cases, while $3307 gives none. Fill of $1A reads as segments of $1A1A-$1A1A, four
// header bytes and one data byte: 15 bytes make three whole segments, and 16 leave one byte over,
// which adds EndInHeader. Where the broken segment must come last, Run is called before it.
const CaseFixture fixtures[] = {
    {"a sound program above DUP", LoadFileBuilder().Segment(0x4000, rts).Run(0x4000), {}},
    {"init address: the low byte alone",
     LoadFileBuilder().Segment(0x4000, rts).Segment(0x02E2, {0x00}).Run(0x4000), {LoadCase::InitLowByteOnly}},
    {"init address: the high byte alone",
     LoadFileBuilder().Segment(0x4000, rts).Segment(0x02E3, {0x40}).Run(0x4000), {LoadCase::InitHighByteOnly}},
    {"truncated last segment",
     LoadFileBuilder().Run(0x4000).Segment(0x4000, rts).RawSegment(0x5000, 0x50FF, rts), {LoadCase::TruncatedLast}},
    {"last address below the first",
     LoadFileBuilder().Run(0x4000).Segment(0x4000, rts).RawSegment(0x5000, 0x4FFF, rts), {LoadCase::RangeBelowFirst}},
    {"no run address, an init", LoadFileBuilder().Segment(0x4000, rts).Init(0x4000), {LoadCase::NoRunAfterInit}},
    {"no run address, no init", LoadFileBuilder().Segment(0x4000, rts), {LoadCase::NoStart}},
    {"one byte after the last segment",
     LoadFileBuilder().Segment(0x4000, rts).Run(0x4000).Raw({0x00}), {LoadCase::EndInHeader}},
    {"three bytes after the last segment",
     LoadFileBuilder().Segment(0x4000, rts).Run(0x4000).Raw({0x1A, 0x1A, 0x1A}), {LoadCase::EndInHeader}},
    {"a header alone after the last segment",
     LoadFileBuilder().Segment(0x4000, rts).Run(0x4000).Header(), {LoadCase::EndInHeader}},
    {"garbage fill after the last segment, read as whole segments",
     LoadFileBuilder().Segment(0x4000, rts).Run(0x4000).Raw(Bytes(15, 0x1A)), {LoadCase::FillAsSegment}},
    // The loaders read fill as segments, to an end inside the words of the last.
    {"garbage fill after the last segment, ending inside a segment's words",
     LoadFileBuilder().Segment(0x4000, rts).Run(0x4000).Raw(Bytes(16, 0x1A)),
     {LoadCase::EndInHeader, LoadCase::FillAsSegment}},
    {"over the file manager", LoadFileBuilder().Segment(0x1000, rts).Run(0x1000), {LoadCase::OverDos}},
    {"over DOS and DUP", LoadFileBuilder().Filled(0x1500, 0x100, 0x60).Run(0x1500),
     {LoadCase::OverDos, LoadCase::OverDup}},
    {"over DUP", LoadFileBuilder().Segment(0x2000, rts).Run(0x2000), {LoadCase::OverDup}},
    {"just above DUP", LoadFileBuilder().Segment(0x3307, rts).Run(0x3307), {}},
    {"header only", LoadFileBuilder(), {LoadCase::LoadsNothing}},
    {"zero padding alone", LoadFileBuilder().Raw(Bytes(10, 0)), {LoadCase::LoadsNothing}},
    {"zero padding loads nothing", LoadFileBuilder().Segment(0x4000, rts).Run(0x4000).Raw(Bytes(5, 0)), {}},
    {"SpartaDOS X", LoadFileBuilder(false).Word(0xFFFA).Word(0x4000).Word(0x4000).Raw(rts), {LoadCase::NeedsSpartaDosX}},
    {"MADS relocatable", LoadFileBuilder().RawSegment(0x0000, 0x0001, TextBytes("MR")), {LoadCase::NeedsRelocation}},
};

// The title in the trace tells which fixture failed, since the loop goes on after a mismatch.
TEST(LoaderVerdicts, EachCaseOnASmallFile) {
  for (const CaseFixture& fixture : fixtures) {
    SCOPED_TRACE(fixture.title);
    EXPECT_EQ(Cases(fixture.file), fixture.cases);
  }
}

// Gives the verdict lines for a list of cases without any file, so cases can be combined freely.
// The lines come in the order dos2, atari800, altirra, and the tests pick them by index.
std::vector<std::string> Lines(std::vector<LoadCase> cases) {
  std::vector<std::string> lines;
  // Each loader opens the file and runs $4000, which a segment set.
  analysis::LoaderRun run;
  // This address shows up as "(runs 4000)" at the end of each line.
  run.run = 0x4000;
  run.runFromFile = true;
  // All three loaders get the same run, so their lines differ only through the table's actions for
  // the cases.
  for (const analysis::LoaderVerdict& verdict : analysis::JudgeLoaders(cases, {run, run, run}))
    lines.push_back(analysis::LoaderText(verdict));
  return lines;
}

TEST(LoaderVerdicts, TheWorstOutcomeWithItsReasons) {
  EXPECT_EQ(Lines({}), (std::vector<std::string>{"Loader:  dos2: runs (runs 4000)", "Loader:  atari800: runs (runs 4000)", "Loader:  altirra: runs (runs 4000)"}));
  // For dos2 the failure of OverDos outranks OverDup, whose reason naming the area of DUP is left
  // out of the line.
  EXPECT_EQ(Lines({LoadCase::OverDos, LoadCase::OverDup}),
            (std::vector<std::string>{"Loader:  dos2: fails: loads over DOS at $0700-$153F (runs 4000)", "Loader:  atari800: runs (runs 4000)",
                                      "Loader:  altirra: runs (runs 4000)"}));
  // Only the reasons of the worst outcome are given. For dos2 the half-written init address would
  // make it run differently, but the header fault makes it fail, so the init reason is dropped.
  // The other two loaders keep theirs.
  EXPECT_EQ(Lines({LoadCase::InitLowByteOnly, LoadCase::EndInHeader}),
            (std::vector<std::string>{
                "Loader:  dos2: fails: end of file inside a header: error 136, the run address is not used (runs 4000)",
                "Loader:  atari800: runs-differently: calls no init: only the low byte of INITAD changed (runs 4000)",
                "Loader:  altirra: runs-differently: calls the init address half written (runs 4000)"}));
  // Two cases of one outcome give both reasons, a reason shared once.
  EXPECT_EQ(Lines({LoadCase::InitLowByteOnly, LoadCase::InitHighByteOnly})[0],
            "Loader:  dos2: runs-differently: calls the init address half written (runs 4000)");
  // Here the two cases have different reasons for atari800, so both appear, joined by "; " in the
  // order of the cases.
  EXPECT_EQ(Lines({LoadCase::InitLowByteOnly, LoadCase::InitHighByteOnly})[1],
            "Loader:  atari800: runs-differently: calls no init: only the low byte of INITAD changed; calls the init "
            "with a stale low byte (runs 4000)");
}

// The two results are independent: fill can have a length and still not be intact, as the mixed
// fill and the cut-off segment show.
struct FillFixture {
  const char* title;
  Bytes file;
  bool intact;
  uint32_t length;
};

// Zeros are counted apart from other fill: 123 of them read as 24 whole segments of five bytes,
// 120 in all, and only the 3 left over count. The 100 bytes of $1A count in full although they too
// divide into fives. The cut-off segment counts 5, its four header bytes and the one data byte
// present.
const FillFixture fills[] = {
    {"sound", LoadFileBuilder().Segment(0x4000, rts).Run(0x4000), false, 0},
    {"zero bytes, not a multiple of five", LoadFileBuilder().Segment(0x4000, rts).Run(0x4000).Raw(Bytes(123, 0)), true, 3},
    {"$1A fill", LoadFileBuilder().Segment(0x4000, rts).Run(0x4000).Raw(Bytes(100, 0x1A)), true, 100},
    {"$FF fill", LoadFileBuilder().Segment(0x4000, rts).Run(0x4000).Raw(Bytes(3, 0xFF)), true, 3},
    {"mixed fill", LoadFileBuilder().Segment(0x4000, rts).Run(0x4000).Raw({0x1A, 0x1A, 0x00}), false, 3},
    {"a cut-off segment", LoadFileBuilder().Segment(0x4000, rts).RawSegment(0x5000, 0x50FF, rts), false, 5},
    {"fill and nothing loaded", LoadFileBuilder().Raw(Bytes(3, 0)), false, 0},
    {"header only", LoadFileBuilder(), false, 0},
};

// ReadFill needs the scan and the bytes of the same file, so both come from one fixture.
TEST(FillAfterProgram, IntactWhenTheFaultLiesInFillAlone) {
  for (const FillFixture& fixture : fills) {
    SCOPED_TRACE(fixture.title);
    const analysis::Fill fill = analysis::ReadFill(xex::ScanLoadFile(fixture.file), fixture.file);
    EXPECT_EQ(fill.intact, fixture.intact);
    EXPECT_EQ(fill.length, fixture.length);
  }
}

}  // namespace
