#pragma once
// Will it run? What three loaders do with a file, as a model of each: Atari
// DOS 2.0S/2.5's binary load, and the load-file loaders built into the
// emulators atari800 and Altirra. The loaders differ on the files that are a
// little broken; each row of the table is one such case and what each loader
// does with it. The verdicts are read from the file, no loader is run.
//
// Sources: atari800's binload.c and afile.c (a file is a program with at
// least 4 bytes, $FFFF first and not again in bytes 2-3; RUNAD preset to the
// first segment's first address; INITAD's high byte set to $D7 before the
// load and after each call, and an init called only when it changed; extra
// $FFFF words skipped; a cut-off segment kept, its init called, then RUNAD
// started; a range whose end is below its start wraps through $FFFF),
// Altirra's program loader (INITAD preset to an RTS at $E4C0 at the start and
// after each call, any change calls it; a cut-off segment loaded with a
// warning; a bad range stops the load and runs what came before; no RUNAD:
// the first segment's address) and the DOS 2.0S memory map of Mapping the
// Atari (the file manager at $0700-$153F, DUP at $1540-$3306, which DOS
// reloads when the user returns to it; an end of file inside a header is
// error 136 and the load stops before the run address is used). The machine
// is an XL with BASIC off, atari800's default: bytes at $A000-$BFFF land in
// RAM.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/LoaderRuns.h"
#include "xex/LoadScan.h"
#include "xex/LoadSummary.h"

namespace sdx {
struct Executable;
}

namespace analysis {

// In order of severity.
enum class Outcome : uint8_t { Runs, RunsDifferently, Fails };
inline constexpr std::array<std::string_view, 3> outcomeWords{"runs", "runs-differently", "fails"};

enum class LoadCase : uint8_t {
  InitLowByteOnly,
  InitHighByteOnly,
  TruncatedLast,
  RangeBelowFirst,
  NoRunAfterInit,
  NoStart,
  EndInHeader,
  FillAsSegment,
  OverDos,
  OverDup,
  NeedsSpartaDosX,
  NeedsRelocation,
  LoadsNothing,
};

struct LoaderAction {
  Outcome outcome;
  std::string_view reason;  // empty when it runs
};

struct LoaderRow {
  LoadCase loadCase;
  std::array<LoaderAction, 3> actions;  // dos2, atari800, altirra
};

// In the order of the cases.
inline constexpr std::array<LoaderRow, 13> loaderTable{{
    {LoadCase::InitLowByteOnly, {{{Outcome::RunsDifferently, "calls the init address half written"}, {Outcome::RunsDifferently, "calls no init: only the low byte of INITAD changed"}, {Outcome::RunsDifferently, "calls the init address half written"}}}},
    {LoadCase::InitHighByteOnly, {{{Outcome::RunsDifferently, "calls the init address half written"}, {Outcome::RunsDifferently, "calls the init with a stale low byte"}, {Outcome::RunsDifferently, "calls the init address half written"}}}},
    {LoadCase::TruncatedLast, {{{Outcome::Fails, "load error in the cut-off last segment, nothing runs"}, {Outcome::RunsDifferently, "keeps the bytes read of the cut-off segment and runs"}, {Outcome::RunsDifferently, "loads what is there of the cut-off segment, warns and runs"}}}},
    {LoadCase::RangeBelowFirst, {{{Outcome::Fails, "load error at the range whose end is below its start"}, {Outcome::RunsDifferently, "wraps the range whose end is below its start through $FFFF"}, {Outcome::RunsDifferently, "stops at the range whose end is below its start and runs what was loaded"}}}},
    {LoadCase::NoRunAfterInit, {{{Outcome::Runs, ""}, {Outcome::RunsDifferently, "starts the first segment's first address after the inits"}, {Outcome::RunsDifferently, "starts the first segment's first address after the inits"}}}},
    {LoadCase::NoStart, {{{Outcome::Fails, "starts nothing: no run or init address"}, {Outcome::RunsDifferently, "starts the first segment's first address"}, {Outcome::RunsDifferently, "starts the first segment's first address"}}}},
    {LoadCase::EndInHeader, {{{Outcome::Fails, "end of file inside a header: error 136, the run address is not used"}, {Outcome::Runs, ""}, {Outcome::Runs, ""}}}},
    {LoadCase::FillAsSegment, {{{Outcome::RunsDifferently, "reads the fill after the program as a segment"}, {Outcome::RunsDifferently, "reads the fill after the program as a segment"}, {Outcome::RunsDifferently, "reads the fill after the program as a segment"}}}},
    {LoadCase::OverDos, {{{Outcome::Fails, "loads over DOS at $0700-$153F"}, {Outcome::Runs, ""}, {Outcome::Runs, ""}}}},
    {LoadCase::OverDup, {{{Outcome::Runs, "loads over DUP at $1540-$3306, as most DOS 2 programs do: DOS reloads DUP when the user returns to it"}, {Outcome::Runs, ""}, {Outcome::Runs, ""}}}},
    {LoadCase::NeedsSpartaDosX, {{{Outcome::Fails, "needs SpartaDOS X"}, {Outcome::Fails, "needs SpartaDOS X"}, {Outcome::Fails, "needs SpartaDOS X"}}}},
    {LoadCase::NeedsRelocation, {{{Outcome::Fails, "needs the MADS relocating loader"}, {Outcome::Fails, "needs the MADS relocating loader"}, {Outcome::Fails, "needs the MADS relocating loader"}}}},
    {LoadCase::LoadsNothing, {{{Outcome::Fails, "loads nothing"}, {Outcome::Fails, "loads nothing"}, {Outcome::Fails, "loads nothing"}}}},
}};

struct LoaderVerdict {
  LoaderId loader = LoaderId::Dos2;
  Outcome outcome = Outcome::Runs;
  std::string reason;  // the reasons of the cases of that outcome, joined by "; "
  LoaderRun run;       // what it calls and starts
};

using LoaderVerdicts = std::array<LoaderVerdict, 3>;

// The cases of a file, in the order of the table. Fill after the program is
// read as the loaders read it, as segments: the fault that ends those is a
// case too.
std::vector<LoadCase> FindLoadCases(const xex::LoadScan& scan, const xex::LoadSummary& facts,
                                    const sdx::Executable* executable, std::span<const uint8_t> file);

// Each loader's verdict: the worst outcome of the file's cases and of what it
// calls and starts. It fails where it does not open the file, starts
// nothing, or calls or starts an address that no segment loaded before and
// no ROM holds. The cases of a file without a run address do not count for
// a loader that reads one where the scan does not (fill read as a segment).
LoaderVerdicts JudgeLoaders(std::span<const LoadCase> cases, const LoaderRuns& runs);

// What a loader does, in words: "calls 4010, then runs 4030", "runs 4030",
// "calls 4010, which never returns", "starts nothing"; empty when it does
// not open the file. Past callsNamed calls, the rest are counted:
// "calls 4000, ..., 4009 and 290 more".
inline constexpr std::size_t callsNamed = 10;
std::string RunText(const LoaderRun& run);

// "runs (runs 2000)", "fails: REASON (starts nothing)": the verdict, its
// reason and what the loader does.
std::string VerdictText(const LoaderVerdict& verdict);

// "Loader:  dos2: " and the verdict's text, without the line end.
std::string LoaderText(const LoaderVerdict& verdict);

}  // namespace analysis
