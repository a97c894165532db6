// What each loader calls and starts, and the verdicts that follow from it.
// (The atari800 rules are checked against the emulator itself in
// LoaderRunsAtari800Test.cpp.)

#include "analysis/LoaderRuns.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "analysis/FileAnalysis.h"
#include "analysis/LoaderVerdicts.h"
#include "support/LoadFileBuilder.h"

namespace {

// One RTS is enough for a segment that can be called or run, because the files here are analysed
// and not executed.
const Bytes rts = {0x60};

// dos2, atari800 and altirra, each "VERDICT[: REASON] (WHAT IT DOES)".
std::array<std::string, 3> Verdicts(const Bytes& file) {
  // The order of the three lines is that of the analysis's loader list, and the expected rows
  // below rely on it.
  std::array<std::string, 3> lines;
  const analysis::FileAnalysis analysis = analysis::AnalyzeFile(file);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string line = analysis::LoaderText(analysis.loaders[k]);
    const std::string prefix = "Loader:  " + std::string(analysis::loaderWords[k]) + ": ";
    // The common start is checked here and then cut off, so the expected texts hold just the
    // verdict and what the loader does. A prefix that differs still shows up as a failure of its
    // own.
    EXPECT_EQ(line.substr(0, prefix.size()), prefix);
    lines[k] = line.substr(prefix.size());
  }
  return lines;
}

// An empty refusal means that atari800 opens the file as a program. Otherwise the text gives the
// reason, and with $FFFF twice at the start that reason depends on the file's length.
TEST(LoaderRuns, Atari800OpensWhatStartsWithOneHeader) {
  // The second $FFFF stands where the first segment's start address belongs. At 9 bytes the file
  // has no length that passes for an image either.
  const Bytes twoHeaders = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x40, 0x00, 0x40, 0x60};
  // Makes a file of count bytes that is no program, so that its length alone decides the answer.
  // The count must be at least 4, as the first four bytes are written.
  const auto sized = [](std::size_t count) {
    Bytes file(count, 0x00);
    file[0] = file[1] = file[2] = file[3] = 0xFF;
    return file;
  };
  EXPECT_EQ(analysis::Atari800Refusal(LoadFileBuilder().Segment(0x4000, rts).bytes()), "");
  // The header is right here, yet three bytes are too few.
  EXPECT_EQ(analysis::Atari800Refusal(Bytes{0xFF, 0xFF, 0x00}), "opens no file shorter than 4 bytes");
  EXPECT_EQ(analysis::Atari800Refusal(twoHeaders), "does not open the file: no program and no image it knows");
  // The four lengths tried from here on are all multiples of 128 (2, 32, 320 and 255 times), yet
  // they give three different answers, so divisibility by 128 does not settle the kind of image.
  EXPECT_EQ(analysis::Atari800Refusal(sized(256)), "takes the file for an XFD disk image by its length, not for a program");
  EXPECT_EQ(analysis::Atari800Refusal(sized(4096)), "takes the file for a cartridge image by its length, not for a program");
  EXPECT_EQ(analysis::Atari800Refusal(sized(40 * 1024)), "takes the file for a cartridge image by its length, not for a program");
  EXPECT_EQ(analysis::Atari800Refusal(sized(0xFF << 7)), "takes the file for a boot tape by its length, not for a program");
}

// Each row gives one file's lines for dos2, atari800 and altirra, in that order, which brings out
// where the loaders part ways.
TEST(LoaderRuns, WhatEachLoaderCallsAndStarts) {
  using Lines = std::array<std::string, 3>;
  // Shared by atari800 and altirra, which both fall back on the first segment when a file sets no
  // start, where dos2 starts nothing.
  const std::string first = "runs-differently: starts the first segment's first address";
  // With RUNAD's low byte $40 alone, atari800 keeps the high byte of its preset $4000 and runs
  // $4040, the last of the $41 bytes loaded; the other two run $0040, where nothing was loaded. An
  // address in the OS ROM such as $E477 is a sound start though no segment loads it. An init that
  // never returns still counts as running, but no run follows it. Five bytes of $1B look like fill
  // and are also a whole segment: start $1B1B, end $1B1B, one data byte.
  const struct {
    const char* title;
    Bytes file;
    Lines lines;
  } cases[] = {
      {"an init and a run", LoadFileBuilder().Segment(0x4000, rts).Init(0x4000).Run(0x4000),
       {"runs (calls 4000, then runs 4000)", "runs (calls 4000, then runs 4000)", "runs (calls 4000, then runs 4000)"}},
      {"no start at all", LoadFileBuilder().Segment(0x4000, rts),
       {"fails: starts nothing: no run or init address", first + " (runs 4000)", first + " (runs 4000)"}},
      {"RUNAD's low byte alone: atari800 keeps the preset's high byte",
       LoadFileBuilder().Segment(0x4000, Bytes(0x41, 0x60)).Segment(0x02E0, {0x40}),
       {"fails: starts 0040, which no segment loaded (runs 0040)", "runs (runs 4040)",
        "fails: starts 0040, which no segment loaded (runs 0040)"}},
      {"INITAD's low byte alone: Altirra calls its preset's page",
       LoadFileBuilder().Segment(0x4000, rts).Segment(0x02E2, {0x10}).Run(0x4000),
       {"fails: calls 0010, which no segment loaded before the call (calls 0010, where nothing was loaded)",
        "runs-differently: calls no init: only the low byte of INITAD changed (runs 4000)",
        "runs-differently: calls the init address half written (calls E410, then runs 4000)"}},
      {"an init into memory never loaded",
       LoadFileBuilder().Init(0x5000).Segment(0x5000, rts).Run(0x5000),
       {"fails: calls 5000, which no segment loaded before the call (calls 5000, where nothing was loaded)",
        "fails: calls 5000, which no segment loaded before the call (calls 5000, where nothing was loaded)",
        "fails: calls 5000, which no segment loaded before the call (calls 5000, where nothing was loaded)"}},
      {"a run address in the OS ROM", LoadFileBuilder().Segment(0x4000, rts).Run(0xE477),
       {"runs (runs E477)", "runs (runs E477)", "runs (runs E477)"}},
      {"an init that never returns", LoadFileBuilder().Segment(0x4000, {0x4C, 0x00, 0x40}).Init(0x4000).Run(0x4000),
       {"runs (calls 4000, which never returns)", "runs (calls 4000, which never returns)",
        "runs (calls 4000, which never returns)"}},
      {"a cut-off segment",
       LoadFileBuilder().RawSegment(0x4000, 0x40FF, rts),
       {"fails: load error in the cut-off last segment, nothing runs (starts nothing)",
        "runs-differently: keeps the bytes read of the cut-off segment and runs (runs 4000)",
        "runs-differently: loads what is there of the cut-off segment, warns and runs (runs 4000)"}},
      {"a RUNAD segment after what looks like fill",
       LoadFileBuilder().Segment(0x4000, rts).RawSegment(0x1B1B, 0x1B1B, {0x1B}).Run(0x4000),
       {"runs-differently: reads the fill after the program as a segment (runs 4000)",
        "runs-differently: reads the fill after the program as a segment (runs 4000)",
        "runs-differently: reads the fill after the program as a segment (runs 4000)"}},
      {"$FFFF twice at the start",
       Join({{0xFF, 0xFF}, LoadFileBuilder().Segment(0x4000, rts).Run(0x4000).bytes()}),
       {"runs (runs 4000)", "fails: does not open the file: no program and no image it knows", "runs (runs 4000)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // Compares all three lines at once, so one loader's changed wording fails the row.
    EXPECT_EQ(Verdicts(c.file), c.lines);
  }
}

// A line stays short however many inits a file has: the first are named, the
// rest counted.
TEST(LoaderRuns, ManyInitCallsAreCountedPastTheFirst) {
  // The run is put together by hand, without a file, since only its wording is under test.
  analysis::LoaderRun run;
  // Twelve calls, $4000 to $400B, are two more than the text names, hence "and 2 more".
  for (uint16_t k = 0; k < 12; ++k) run.initCalls.push_back(static_cast<uint16_t>(0x4000 + k));
  run.run = 0x5000;
  EXPECT_EQ(analysis::RunText(run),
            "calls 4000, 4001, 4002, 4003, 4004, 4005, 4006, 4007, 4008, 4009 and 2 more, then runs 5000");
  // Exactly at the limit each call is named and nothing is counted: "and" then joins the last two
  // addresses instead of introducing a number.
  run.initCalls.resize(analysis::callsNamed);
  EXPECT_EQ(analysis::RunText(run),
            "calls 4000, 4001, 4002, 4003, 4004, 4005, 4006, 4007, 4008 and 4009, then runs 5000");
  // Two calls are joined by "and" without a comma. With the run address removed, the text has to
  // say that nothing is started after them.
  run.initCalls.resize(2);
  run.run.reset();
  EXPECT_EQ(analysis::RunText(run), "calls 4000 and 4001, then starts nothing");
}

}  // namespace
