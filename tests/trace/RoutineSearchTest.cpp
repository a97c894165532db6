/*
 * Checks the search for routines that lie in loaded bytes right after code already kept.
 * RunEndsFrom tells whether the run from one address ends as a routine does, and SecondPass tries
 * the addresses in routineEnds. Exploring, judging and keeping the entry come first, since Keep
 * leaves the address after the entry's RTS there.
 */
#include "trace/RoutineSearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trace/Exploration.h"
#include "trace/KeptCode.h"
#include "trace/Soundness.h"
#include "support/StageFixtures.h"
#include "trace/StringMarks.h"

namespace trace {
namespace {

TEST(RoutineSearch, ARunMustEndAsARoutineDoes) {
  struct Case {
    std::string what;
    std::vector<uint8_t> code;  // at $2000
    bool ends;
  };
  // Each row is loaded alone at $2000. F0 01 branches to $2002 + 1 = $2003, the RTS, while F0 40
  // goes to $2042, past the three loaded bytes.
  const std::vector<Case> cases = {
      {"RTS", {0xEA, 0x60}, true},
      {"RTI", {0xA9, 0x00, 0x40}, true},
      {"JMP (vector)", {0x6C, 0x00, 0x03}, true},
      {"JMP into the ROM", {0x4C, 0x62, 0xE4}, true},
      {"JMP into RAM nothing loaded", {0x4C, 0x00, 0x40}, false},
      {"JSR into the ROM on the way", {0x20, 0x56, 0xE4, 0x60}, true},
      {"JSR into RAM nothing loaded", {0x20, 0x00, 0x40, 0x60}, false},
      {"a branch within the loaded bytes", {0xF0, 0x01, 0xEA, 0x60}, true},
      {"a branch out of them", {0xF0, 0x40, 0x60}, false},
      {"BRK", {0xEA, 0x00}, false},
      {"an undefined opcode", {0xEA, 0x02}, false},
      {"off the loaded bytes", {0xEA, 0xEA}, false},
      {"through a string", {0xEA, 'H', 'E', 'L', 'L', 'O', 0x9B, 0x60}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TraceSetup setup({{0x2000, c.code}});
    TraceState state(setup.input, 1000);
    MarkStrings(state);
    EXPECT_EQ(RunEndsFrom(state, 0x2000), c.ends);
  }
}

TEST(RoutineSearch, ARunEndsWhereItJoinsKeptCodeAndNotOverIt) {
  const TraceSetup setup({{0x2000, {0xEA, 0xEA, 0x02}}});
  TraceState state(setup.input, 1000);
  // The NOP at $2000 leads to $2001. Were that not kept, the run would go on to the undefined $02
  // at $2002 and fail.
  state.flags[0x2001] |= kept;
  EXPECT_TRUE(RunEndsFrom(state, 0x2000));
  state.flags[0x2001] |= codeByte;
  state.flags[0x2000] |= kept | codeByte;
  EXPECT_FALSE(RunEndsFrom(state, 0x2000)) << "the start itself is taken";
  // This state has no kept code. Its budget of 1 is used up and stays at 0 instead of wrapping.
  TraceState poor(setup.input, 1);
  EXPECT_FALSE(RunEndsFrom(poor, 0x2000));
  EXPECT_EQ(poor.budget, 0u);
}

TEST(RoutineSearch, SecondPassFindsRoutinesOneAfterTheOther) {
  const TraceSetup setup({{0x2000, {0x60,                                // RTS, the entry
                                    0xA9, 0x01, 0x20, 0x56, 0xE4, 0x60,  // $2001 found after it
                                    0xAD, 0x00, 0x20, 0x4C, 0x00, 0x20,  // $2007 after that one
                                    0x02}}});                            // $200D doubtful
  TraceState state(setup.input, 1000);
  Explore(state, 0x2000);
  Judge(state);
  Keep(state, 0x2000, true);
  ASSERT_EQ(state.routineEnds, (std::vector<uint16_t>{0x2001}));
  EXPECT_TRUE(SecondPass(state));
  // The routine at $2001 ends with the RTS at $2006, which makes $2007 the next start; that one
  // ends with the JMP at $200A-$200C, which makes $200D the next. There $02 is no instruction, so
  // it is tried but not kept.
  EXPECT_EQ(state.keptList, (std::vector<uint16_t>{0x2000, 0x2001, 0x2003, 0x2006, 0x2007, 0x200A}));
  EXPECT_TRUE(state.routineEnds.empty());
  EXPECT_EQ(FlagsOf(state, tried, 0x2001, 0x200D), "x.....x.....x");
  EXPECT_FALSE(SecondPass(state));
}

}  // namespace
}  // namespace trace
