// What atari800's loader really does with a load file, read back from the
// emulator's memory: small routines append their own address to a log in
// page 6 (the count of bytes at $067F, the addresses from $0680, low byte
// first) so that the test sees which init and run code ran, and in what
// order. Each crafted file's atari800 verdict (the init calls, the run
// address, whether it opens the file at all) must be what the emulator did.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/FileAnalysis.h"
#include "analysis/LoaderVerdicts.h"
#include "support/Atari800Run.h"
#include "support/ExternalTool.h"
#include "support/LoadFileBuilder.h"
#include "support/TempDir.h"

namespace {

constexpr int frames = 300;

// LDX $067F / LDA #<at / STA $0680,X / LDA #>at / STA $0681,X / INX / INX /
// STX $067F, then the code given.
Bytes LogRoutine(uint16_t at, const Bytes& then) {
  const Bytes log = {0xAE, 0x7F, 0x06, 0xA9, static_cast<uint8_t>(at & 0xFF), 0x9D, 0x80, 0x06,
                     0xA9, static_cast<uint8_t>(at >> 8), 0x9D, 0x81, 0x06, 0xE8, 0xE8, 0x8E, 0x7F, 0x06};
  return Join({log, then});
}
constexpr std::size_t logLength = 18;

// Logs and returns.
Bytes Init(uint16_t at) { return LogRoutine(at, {0x60}); }
// Logs and loops on a JMP to itself.
Bytes Loop(uint16_t at) { return LogRoutine(at, Join({{0x4C}, WordBytes(static_cast<uint16_t>(at + logLength))})); }

// The addresses the routines logged, in order.
std::vector<uint16_t> Logged(const Atari800Run& run) {
  std::vector<uint16_t> addresses;
  const uint8_t count = run.memory.at(0x067F);
  for (uint32_t k = 0; k + 1 < count; k += 2)
    addresses.push_back(static_cast<uint16_t>(run.memory.at(0x0680 + k) | run.memory.at(0x0681 + k) << 8));
  return addresses;
}

// What the emulator logs if Tolvane is right: the calls, then the run, up to
// the first address where no log routine of the file lies (a ROM, memory
// never loaded), after which nothing more is known to log.
std::vector<uint16_t> Expected(const analysis::LoaderRun& run, const std::vector<uint16_t>& routines) {
  std::vector<uint16_t> events = run.initCalls;
  if (run.run) events.push_back(*run.run);
  std::vector<uint16_t> logged;
  if (!run.opens) return logged;
  for (const uint16_t address : events) {
    if (std::find(routines.begin(), routines.end(), address) == routines.end()) break;
    logged.push_back(address);
  }
  return logged;
}

struct Crafted {
  const char* title;
  Bytes file;
  std::vector<uint16_t> routines;  // where the file's log routines land
  std::string words;               // Tolvane's atari800 facts, in words
  bool opens = true;
};

// A file of exactly count bytes: the bytes given, then zeros.
Bytes Sized(const Bytes& bytes, std::size_t count) {
  Bytes sized = bytes;
  sized.resize(count, 0x00);
  return sized;
}

// 64 KiB of zeros with a loop at $4000 as the run address, INITAD's high
// byte left at $D7 so that no init is called, PORTB keeping the ROM on and
// BASIC off.
Bytes WholeMemory() {
  Bytes memory(0x10000, 0x00);
  const Bytes loop = Loop(0x4000);
  std::copy(loop.begin(), loop.end(), memory.begin() + 0x4000);
  memory[0x02E0] = 0x00;
  memory[0x02E1] = 0x40;
  memory[0x02E3] = 0xD7;
  memory[0xD301] = 0xFF;
  memory[0xD303] = 0x3C;
  return memory;
}

// WholeMemory as a 64 KiB segment from first on stores it, wrapping through $FFFF.
Bytes WholeMemoryFrom(uint16_t first) {
  const Bytes memory = WholeMemory();
  Bytes data(memory.size());
  for (std::size_t k = 0; k < data.size(); ++k) data[k] = memory[(first + k) & 0xFFFF];
  return data;
}

const Bytes portbRomOff = {0xFE};

std::vector<Crafted> CraftedFiles() {
  const Bytes initA = Init(0x4000);
  const Bytes runB = Loop(0x4100);
  return {
      {"sound: an init, then the run",
       LoadFileBuilder().Segment(0x4000, initA).Init(0x4000).Segment(0x4100, runB).Run(0x4100),
       {0x4000, 0x4100}, "calls 4000, then runs 4100"},
      {"two inits and a run",
       LoadFileBuilder().Segment(0x4000, initA).Init(0x4000).Segment(0x4200, Init(0x4200)).Init(0x4200)
           .Segment(0x4100, runB).Run(0x4100),
       {0x4000, 0x4200, 0x4100}, "calls 4000 and 4200, then runs 4100"},
      {"a run address alone", LoadFileBuilder().Segment(0x4100, runB).Run(0x4100), {0x4100}, "runs 4100"},
      {"no RUNAD: the first segment's first address",
       LoadFileBuilder().Segment(0x4100, runB).Segment(0x4000, initA), {0x4100}, "runs 4100"},
      {"an init and no RUNAD: the first segment again",
       LoadFileBuilder().Segment(0x4000, initA).Init(0x4000), {0x4000}, "calls 4000, then runs 4000"},
      {"RUNAD's low byte alone, over the preset",
       LoadFileBuilder().Segment(0x4000, Join({Bytes(0x40, 0xEA), Loop(0x4040)})).Segment(0x02E0, {0x40}),
       {0x4040}, "runs 4040"},
      {"RUNAD's high byte alone, over the preset",
       LoadFileBuilder().Segment(0x5020, {0x60}).Segment(0x4120, Loop(0x4120)).Segment(0x02E1, {0x41}),
       {0x4120}, "runs 4120"},
      {"INITAD's low byte alone calls nothing",
       LoadFileBuilder().Segment(0x4000, initA).Segment(0x02E2, {0x00}).Segment(0x4100, runB).Run(0x4100),
       {0x4000, 0x4100}, "runs 4100"},
      {"INITAD's high byte alone: the low byte as the OS left it",
       LoadFileBuilder().Segment(0x4000, initA).Segment(0x02E3, {0x40}).Segment(0x4100, runB).Run(0x4100),
       {0x4000, 0x4100}, "calls 4000, then runs 4100"},
      {"INITAD's low byte, then its high byte in a later segment",
       LoadFileBuilder().Segment(0x4200, Init(0x4200)).Segment(0x02E2, {0x00}).Segment(0x02E3, {0x42})
           .Segment(0x4100, runB).Run(0x4100),
       {0x4200, 0x4100}, "calls 4200, then runs 4100"},
      {"an init at $D7xx is never called",
       LoadFileBuilder().Segment(0x4100, runB).Segment(0x02E2, {0x00, 0xD7}).Run(0x4100), {0x4100}, "runs 4100"},
      {"INITAD and RUNAD in one segment",
       LoadFileBuilder().Segment(0x4000, initA).Segment(0x4100, runB).Segment(0x02E0, {0x00, 0x41, 0x00, 0x40}),
       {0x4000, 0x4100}, "calls 4000, then runs 4100"},
      {"an init that never returns",
       LoadFileBuilder().Segment(0x4000, Loop(0x4000)).Init(0x4000).Segment(0x4100, runB).Run(0x4100),
       {0x4000, 0x4100}, "calls 4000, which never returns"},
      {"an init that rewrites INITAD is not called again",
       LoadFileBuilder().Segment(0x4000, LogRoutine(0x4000, {0xA9, 0x00, 0x8D, 0xE2, 0x02, 0xA9, 0x42, 0x8D, 0xE3, 0x02, 0x60}))
           .Init(0x4000).Segment(0x4200, Init(0x4200)).Segment(0x4100, runB).Run(0x4100),
       {0x4000, 0x4200, 0x4100}, "calls 4000, then runs 4100"},
      {"an init overwritten and called again",
       LoadFileBuilder().Segment(0x4000, initA).Init(0x4000).Segment(0x4000, initA).Init(0x4000)
           .Segment(0x4100, runB).Run(0x4100),
       {0x4000, 0x4100}, "calls 4000 and 4000, then runs 4100"},
      {"an init into memory never loaded",
       LoadFileBuilder().Segment(0x4100, runB).Init(0x5000).Run(0x4100), {0x4100}, "calls 5000, where nothing was loaded"},
      {"a run address never loaded",
       LoadFileBuilder().Segment(0x4000, initA).Init(0x4000).Run(0x5000), {0x4000}, "calls 4000, then runs 5000"},
      {"no segment but the vectors",
       LoadFileBuilder().Run(0x4100).Segment(0x4100, runB), {0x4100}, "runs 4100"},
      {"extra $FFFF words between segments",
       LoadFileBuilder().Segment(0x4000, initA).Header().Header().Init(0x4000).Header().Segment(0x4100, runB).Run(0x4100),
       {0x4000, 0x4100}, "calls 4000, then runs 4100"},
      {"$FFFF twice at the start is no program",
       Join({{0xFF, 0xFF}, LoadFileBuilder().Segment(0x4100, runB).Run(0x4100).bytes()}), {0x4100}, "", false},
      {"$FFFF twice at the start, 128 bytes: an XFD image",
       Sized(Join({{0xFF, 0xFF}, LoadFileBuilder().Segment(0x4100, runB).Run(0x4100).bytes()}), 256), {0x4100}, "", false},
      {"a header alone", LoadFileBuilder(), {}, "", false},
      {"a header and one word", LoadFileBuilder().Word(0x4100), {}, "starts nothing"},
      {"a cut-off last segment keeps its bytes and runs",
       LoadFileBuilder().Segment(0x4100, runB).Run(0x4100).RawSegment(0x5000, 0x50FF, {0x60, 0x60}), {0x4100}, "runs 4100"},
      {"a cut-off segment that loaded INITAD: its init, then the run",
       LoadFileBuilder().Segment(0x4000, initA).Segment(0x4100, runB).Run(0x4100).RawSegment(0x02E2, 0x02FF, {0x00, 0x40, 0x00}),
       {0x4000, 0x4100}, "calls 4000, then runs 4100"},
      {"a cut-off segment that loaded INITAD's low byte only",
       LoadFileBuilder().Segment(0x4000, initA).Segment(0x4100, runB).Run(0x4100).RawSegment(0x02E2, 0x02FF, {0x00}),
       {0x4000, 0x4100}, "runs 4100"},
      {"an end inside the first address of a segment",
       LoadFileBuilder().Segment(0x4100, runB).Run(0x4100).Raw({0x00}), {0x4100}, "runs 4100"},
      {"an end inside the last address of a segment",
       LoadFileBuilder().Segment(0x4100, runB).Run(0x4100).Raw({0x00, 0x50, 0x10}), {0x4100}, "runs 4100"},
      {"a header after the last segment",
       LoadFileBuilder().Segment(0x4100, runB).Run(0x4100).Header(), {0x4100}, "runs 4100"},
      {"zero padding after the last segment",
       LoadFileBuilder().Segment(0x4100, runB).Run(0x4100).Raw(Bytes(10, 0x00)), {0x4100}, "runs 4100"},
      {"$1A fill after the last segment",
       LoadFileBuilder().Segment(0x4100, runB).Run(0x4100).Raw(Bytes(16, 0x1A)), {0x4100}, "runs 4100"},
      {"a RUNAD segment after what looks like fill",
       LoadFileBuilder().Segment(0x4000, Loop(0x4000)).Segment(0x4100, runB).RawSegment(0x1B1B, 0x1B1B, {0x1B}).Run(0x4100),
       {0x4000, 0x4100}, "runs 4100"},
      {"over $0700-$1FFF",
       LoadFileBuilder().Segment(0x0800, Init(0x0800)).Init(0x0800).Segment(0x1F00, Loop(0x1F00)).Run(0x1F00),
       {0x0800, 0x1F00}, "calls 0800, then runs 1F00"},
      {"over the BASIC area, BASIC off",
       LoadFileBuilder().Segment(0xA000, Loop(0xA000)).Run(0xA000), {0xA000}, "runs A000"},
      {"into the OS ROM, the ROM on: the bytes are lost",
       LoadFileBuilder().Segment(0x4000, initA).Init(0x4000).Segment(0xC000, Loop(0xC000)).Run(0xC000), {0x4000},
       "calls 4000, then runs C000"},
      {"into the OS ROM after PORTB turned it off",
       LoadFileBuilder().Segment(0xD301, portbRomOff).Segment(0xC000, Loop(0xC000)).Run(0xC000), {0xC000}, "runs C000"},
      {"into the OS ROM at $D800 after PORTB turned it off",
       LoadFileBuilder().Segment(0xD301, portbRomOff).Segment(0xE000, Loop(0xE000)).Run(0xE000), {0xE000}, "runs E000"},
      {"into the hardware registers",
       LoadFileBuilder().Segment(0xD01A, {0x00}).Segment(0x4100, runB).Run(0x4100), {0x4100}, "runs 4100"},
      {"a range below its first address wraps through $FFFF",
       LoadFileBuilder().Segment(0x4100, runB).Run(0x4100).RawSegment(0xFFF0, 0x0001, Bytes(0x12, 0x00))
           .Segment(0x4000, initA).Init(0x4000),
       {0x4000, 0x4100}, "calls 4000, then runs 4100"},
      {"a range whose end is one below its start is 64 KiB",
       Join({LoadFileBuilder().bytes(), WordBytes(0x4000), WordBytes(0x3FFF), WholeMemoryFrom(0x4000)}), {0x4000},
       "runs 4000"},
      {"a 64 KiB segment",
       Join({LoadFileBuilder().bytes(), WordBytes(0x0000), WordBytes(0xFFFF), WholeMemoryFrom(0x0000)}), {0x4000}, "runs 4000"},
  };
}

TEST(LoaderRunsInAtari800, TolvanesAtari800FactsAreWhatTheEmulatorDid) {
  for (const Crafted& crafted : CraftedFiles()) {
    SCOPED_TRACE(crafted.title);
    const analysis::FileAnalysis analysis = analysis::AnalyzeFile(crafted.file);
    const analysis::LoaderRun& facts = analysis.loaders[static_cast<std::size_t>(analysis::LoaderId::Atari800)].run;
    EXPECT_EQ(facts.opens, crafted.opens);
    EXPECT_EQ(analysis::RunText(facts), crafted.words);
    const Atari800Run run = RunInAtari800(crafted.file, frames);
    ASSERT_EQ(run.failure, "");
    EXPECT_EQ(Logged(run), Expected(facts, crafted.routines));
  }
}

// A real program: cc65's start-up for the plain Atari target (the XL one
// takes the built-in OS for an old one and stops). What Tolvane says atari800
// does with it, it does: the program prints its line on the screen.
TEST(LoaderRunsInAtari800, ACc65ProgramRunsAsTheVerdictSays) {
  if (auto missing = MissingTool("cl65")) {
    if (UnderCi()) FAIL() << *missing;
    GTEST_SKIP() << *missing;
  }
  TempDir dir;
  dir.WriteText("hello.c", "#include <stdio.h>\nint main(void) { puts(\"HELLO FROM CC65\"); for (;;) {} }\n");
  const CommandResult build = RunCommand("cl65 -t atari -O -o hello.xex hello.c", dir.path());
  ASSERT_EQ(build.status, 0) << build.output;
  const Bytes program = dir.Read("hello.xex");
  const analysis::FileAnalysis analysis = analysis::AnalyzeFile(program);
  const analysis::LoaderVerdict& verdict = analysis.loaders[static_cast<std::size_t>(analysis::LoaderId::Atari800)];
  EXPECT_EQ(verdict.outcome, analysis::Outcome::Runs);
  EXPECT_EQ(verdict.run.initCalls.size(), 1u);
  ASSERT_TRUE(verdict.run.run.has_value());
  const Atari800Run run = RunInAtari800(program, frames);
  ASSERT_EQ(run.failure, "");
  EXPECT_EQ(run.stop, "");
  // The screen's first line (at SAVMSC) holds it, after the left margin, in
  // screen codes: ATASCII less $20 for these characters.
  const uint16_t screen = static_cast<uint16_t>(run.memory.at(0x58) | run.memory.at(0x59) << 8);
  std::string shown;
  for (uint32_t k = 0; k < 40; ++k) shown += static_cast<char>(run.memory.at(screen + k) + 0x20);
  EXPECT_NE(shown.find("HELLO FROM CC65"), std::string::npos) << shown;
}

}  // namespace
