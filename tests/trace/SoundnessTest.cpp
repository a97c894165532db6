/*
 * Checks the judgement of which explored code can be believed. Explore follows the code from an
 * entry, Judge then flags as unsound the instructions with no believable way on, and Keep records
 * a way as kept. Rejudge judges again with the code kept on trust counted as sound. All of them
 * work on one TraceState, so the order of the calls matters.
 */
#include "trace/Soundness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trace/Exploration.h"
#include "trace/KeptCode.h"
#include "support/StageFixtures.h"

namespace trace {
namespace {

struct SoundCase {
  std::string what;
  std::vector<uint8_t> code;  // at $2000
  bool sound;
  std::vector<std::pair<uint16_t, uint16_t>> data = {};  // hinted as data
};

TEST(Soundness, JudgesEachWayOn) {
  // F0 01 goes on to $2002 or to $2003, and one sound way of the two is enough. A JSR is judged by
  // its return and by whether its target is plausible: 20 04 20 calls the undefined opcode at
  // $2004 but returns to the RTS at $2003, so it is sound. Reaching hinted data counts as a sound
  // end, even where the byte there is $02.
  const std::vector<SoundCase> cases = {
      {"RTS", {0x60}, true},
      {"RTI", {0x40}, true},
      {"BRK", {0x00}, false},
      {"an undefined opcode", {0x02}, false},
      {"$7C, which no 6502 documents", {0x7C, 0x00, 0x00, 0x60}, false},
      {"a NOP, then RTS", {0xEA, 0x60}, true},
      {"a NOP that runs off the loaded bytes", {0xEA}, false},
      {"a NOP into hinted data", {0xEA, 0x02}, true, {{0x2001, 0x2001}}},
      {"an operand off the loaded bytes", {0xAD, 0x00}, false},
      {"JSR into the ROM, then RTS", {0x20, 0x56, 0xE4, 0x60}, true},
      {"JSR into page 6", {0x20, 0x00, 0x06, 0x60}, true},
      {"JSR into RAM nothing loaded", {0x20, 0x00, 0x40, 0x60}, false},
      {"JSR into the hardware registers", {0x20, 0x00, 0xD4, 0x60}, false},
      {"JSR with a doubtful return", {0x20, 0x56, 0xE4, 0x02}, false},
      {"JSR into a doubtful routine: only its return counts", {0x20, 0x04, 0x20, 0x60, 0x02}, true},
      {"JMP into the ROM", {0x4C, 0x62, 0xE4}, true},
      {"JMP into the XL's ROM at $C000", {0x4C, 0x00, 0xC0}, true},
      {"JMP into RAM nothing loaded", {0x4C, 0x00, 0x40}, false},
      {"JMP into loaded doubtful code", {0x4C, 0x03, 0x20, 0x00}, false},
      {"JMP into hinted data", {0x4C, 0x03, 0x20, 0x02}, true, {{0x2003, 0x2003}}},
      {"JMP through a vector in page 2", {0x6C, 0x22, 0x02}, true},
      {"JMP through a vector in RAM nothing loaded", {0x6C, 0x00, 0x40}, false},
      {"a branch with one sound way", {0xF0, 0x01, 0x02, 0x60}, true},
      {"a branch with no sound way", {0xF0, 0x01, 0x02, 0x02}, false},
      {"a branch out of the loaded bytes", {0xF0, 0x40, 0x02}, false},
      {"doubt that comes back along a chain", {0xEA, 0xEA, 0xEA, 0x00}, false},
  };
  for (const SoundCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::pair<uint16_t, uint16_t>> data = c.data;
    TraceSetup setup({{0x2000, c.code}});
    for (const auto& [first, last] : data) {
      // The counter is wider than an address, so the loop would end even with a last address of
      // $FFFF.
      for (uint32_t at = first; at <= last; ++at) setup.input.dataStops.Set(at);
    }
    TraceState state(setup.input, 1000);
    Explore(state, 0x2000);
    Judge(state);
    EXPECT_EQ(!state.Has(0x2000, unsound), c.sound);
    // Judge must leave nothing waiting to be judged.
    EXPECT_TRUE(state.fresh.empty());
  }
}

TEST(Soundness, PlausibleTargetsAreLoadedOrWhereTheSystemKeepsCode) {
  const TraceSetup setup({{0x4000, {0x60}}});
  const TraceState state(setup.input, 0);
  // The pairs sit on the edges of the areas. Pages 0-6, $C000-$CFFF and $D800-$FFFF are plausible
  // without being loaded, the registers at $D000-$D7FF are not, and $4000 is plausible only
  // because its one byte is loaded.
  const std::vector<std::pair<uint16_t, bool>> targets = {
      {0x0000, true},  {0x06FF, true},  {0x0700, false}, {0x3FFF, false}, {0x4000, true},  {0x4001, false},
      {0xBFFF, false}, {0xC000, true},  {0xCFFF, true},  {0xD000, false}, {0xD7FF, false}, {0xD800, true},
      {0xFFFF, true},
  };
  for (const auto& [target, plausible] : targets) EXPECT_EQ(PlausibleTarget(state, target), plausible) << target;
}

TEST(Soundness, RejudgingMakesWaysThatJoinTrustedCodeSound) {
  // $2000 NOP, BRK: a trusted way; $2100 JMP $2000 joins it.
  const TraceSetup setup({{0x2000, {0xEA, 0x00}}, {0x2100, {0x4C, 0x00, 0x20}}});
  TraceState state(setup.input, 1000);
  Explore(state, 0x2000);
  Explore(state, 0x2100);
  Judge(state);
  // The JMP leads to the NOP, whose only way on is the BRK at $2001, so the doubt reaches back to
  // $2100.
  EXPECT_TRUE(state.Has(0x2100, unsound));
  // Keeping on trust takes the NOP and the BRK although both are unsound.
  Keep(state, 0x2000, true);
  ASSERT_EQ(state.keptList.size(), 2u);
  Rejudge(state);
  EXPECT_FALSE(state.Has(0x2000, unsound));
  EXPECT_FALSE(state.Has(0x2100, unsound));
  // What was kept is forgotten, to be kept again by the new judgement.
  EXPECT_TRUE(state.keptList.empty());
  EXPECT_EQ(FlagsOf(state, kept | keptTrusted | codeByte, 0x2000, 0x2001), "..");
}

}  // namespace
}  // namespace trace
