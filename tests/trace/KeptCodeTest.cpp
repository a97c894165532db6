#include "trace/KeptCode.h"

#include <gtest/gtest.h>

#include <vector>

#include "trace/Exploration.h"
#include "trace/Soundness.h"
#include "support/StageFixtures.h"

namespace trace {
namespace {

// $2000 LDA #0, BEQ $2006, $2004 NOP into an undefined opcode, $2006 JSR
// $2010, RTS; $2010 LDA #1 into an undefined opcode.
const TraceSetup doubtfulWays({{0x2000, {0xA9, 0x00, 0xF0, 0x02, 0xEA, 0x02, 0x20, 0x10, 0x20, 0x60}},
                               {0x2010, {0xA9, 0x01, 0x02}}});

TraceState Judged(const TraceSetup& setup, uint16_t entry) {
  TraceState state(setup.input, 1000);
  Explore(state, entry);
  Judge(state);
  return state;
}

TEST(KeptCode, AnEntryKeepsOnlyItsSoundWays) {
  TraceState state = Judged(doubtfulWays, 0x2000);
  Keep(state, 0x2000, false);
  EXPECT_EQ(state.keptList, (std::vector<uint16_t>{0x2000, 0x2002, 0x2006, 0x2009}));
  EXPECT_EQ(FlagsOf(state, codeByte, 0x2000, 0x2012), "xxxx..xxxx.........");
  EXPECT_EQ(FlagsOf(state, keptTrusted, 0x2000, 0x2012), "...................");
}

TEST(KeptCode, ATrustedEntryKeepsTheRoutinesItCallsUpToTheirDoubt) {
  // The doubtful way of the branch is left out even so: it may never be taken.
  TraceState state = Judged(doubtfulWays, 0x2000);
  Keep(state, 0x2000, true);
  EXPECT_EQ(FlagsOf(state, kept, 0x2000, 0x2012), "x.x...x..x......x..");
  EXPECT_EQ(FlagsOf(state, keptTrusted, 0x2010, 0x2012), "x..");
}

TEST(KeptCode, ADoubtfulEntryKeepsNothingUnlessTrusted) {
  TraceState state = Judged(doubtfulWays, 0x2010);
  Keep(state, 0x2010, false);
  EXPECT_TRUE(state.keptList.empty());
  Keep(state, 0x2010, true);
  EXPECT_EQ(state.keptList, (std::vector<uint16_t>{0x2010}));
}

TEST(KeptCode, KeepsEachInstructionOnceAndNotesWhereRoutinesEnd) {
  // $3000 JSR $3007, JMP $3006; $3006 RTS; $3007 JMP ($0222); RTI at $FFFF.
  // A routine ends after RTS, RTI and both jumps, but not past $FFFF; each
  // keeping notes its ends again.
  const TraceSetup setup({{0x3000, {0x20, 0x07, 0x30, 0x4C, 0x06, 0x30, 0x60, 0x6C, 0x22, 0x02}},
                          {0xFFFF, {0x40}}});
  TraceState state(setup.input, 1000);
  Explore(state, 0x3000);
  Explore(state, 0xFFFF);
  Judge(state);
  Keep(state, 0x3000, false);
  Keep(state, 0x3000, true);
  Keep(state, 0xFFFF, false);
  EXPECT_EQ(state.keptList, (std::vector<uint16_t>{0x3000, 0x3003, 0x3006, 0x3007, 0xFFFF}));
  EXPECT_EQ(state.routineEnds, (std::vector<uint16_t>{0x3006, 0x3007, 0x300A, 0x3006, 0x3007, 0x300A}));
  EXPECT_EQ(FlagsOf(state, keptTrusted, 0x3000, 0x3007), "x..x..xx");
}

}  // namespace
}  // namespace trace
