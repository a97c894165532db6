/*
 * Checks how Explore walks from an entry through the instructions and what it leaves behind in a
 * TraceState. Each test makes a state from a loaded memory and a budget, explores one or more
 * entries, then reads the explored flags, the fresh list, the remaining budget or the predecessor
 * edges. Several calls on one state add to the same record, so a later entry meets what an earlier
 * one explored.
 */
#include "trace/Exploration.h"

#include <gtest/gtest.h>

#include <set>

#include "support/StageFixtures.h"

namespace trace {
namespace {

// The edges into an address form a linked list: an edge number indexes both predFrom, its source,
// and predNext, the following edge, and a negative number ends the list. Collecting into a set
// makes the comparison independent of the order in which edges were added.
std::set<uint16_t> PredecessorsOf(const TraceState& state, uint16_t of) {
  std::set<uint16_t> from;
  for (int32_t edge = state.FirstPredecessor(of); edge >= 0; edge = state.predNext[static_cast<std::size_t>(edge)]) {
    from.insert(state.predFrom[static_cast<std::size_t>(edge)]);
  }
  return from;
}

// $2000 LDA RANDOM, BEQ $2009, JSR $2010, RTS, $2009 undefined, $2010 RTS.
const TraceSetup branchAndCall({{0x2000, {0xAD, 0x0A, 0xD2, 0xF0, 0x04, 0x20, 0x10, 0x20, 0x60, 0x02,
                                          0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 0x60}}});

TEST(Exploration, ReachesEveryWayOfEveryInstruction) {
  TraceState state(branchAndCall.input, 1000);
  Explore(state, 0x2000);
  // The undefined opcode is explored too: judging it is Judge's business.
  EXPECT_EQ(FlagsOf(state, explored, 0x2000, 0x2010), "x..x.x..xx......x");
  EXPECT_EQ(std::set<uint16_t>(state.fresh.begin(), state.fresh.end()),
            (std::set<uint16_t>{0x2000, 0x2003, 0x2005, 0x2008, 0x2009, 0x2010}));
  // Each instruction costs one unit whatever its length, so six of them leave 994.
  EXPECT_EQ(state.budget, 1000u - 6);
}

TEST(Exploration, RecordsWhatDependsOnWhatButNotTheWayIntoACall) {
  TraceState state(branchAndCall.input, 1000);
  Explore(state, 0x2000);
  EXPECT_EQ(PredecessorsOf(state, 0x2003), (std::set<uint16_t>{0x2000}));
  EXPECT_EQ(PredecessorsOf(state, 0x2005), (std::set<uint16_t>{0x2003}));
  EXPECT_EQ(PredecessorsOf(state, 0x2009), (std::set<uint16_t>{0x2003}));
  EXPECT_EQ(PredecessorsOf(state, 0x2008), (std::set<uint16_t>{0x2005})) << "the return of the call";
  EXPECT_TRUE(PredecessorsOf(state, 0x2010).empty()) << "a routine does not depend on its callers";
  EXPECT_TRUE(PredecessorsOf(state, 0x2000).empty());
}

TEST(Exploration, ExploresNothingTwiceAndStopsAtTheBudget) {
  TraceState state(branchAndCall.input, 1000);
  Explore(state, 0x2000);
  Explore(state, 0x2005);
  // $2005 was reached from $2000 already, so the second call adds nothing to the six.
  EXPECT_EQ(state.fresh.size(), 6u);
  TraceState poor(branchAndCall.input, 3);
  Explore(poor, 0x2000);
  // A budget of 3 pays for three of the six instructions and stops at zero.
  EXPECT_EQ(poor.fresh.size(), 3u);
  EXPECT_EQ(poor.budget, 0u);
}

TEST(Exploration, GoesNowhereCodeMayNotBe) {
  // Hinted data and bytes nothing loaded are no entry and no way on; an
  // instruction whose operand is not loaded is explored, but leads nowhere.
  const TraceSetup setup({{0x2000, {0xEA, 0xEA, 0x60}}, {0x3000, {0xAD, 0x00}}}, {{0x2001, 0x2001}});
  TraceState state(setup.input, 1000);
  Explore(state, 0x2001);
  Explore(state, 0x4000);
  EXPECT_TRUE(state.fresh.empty());
  Explore(state, 0x2000);
  Explore(state, 0x3000);
  // The way on from the NOP at $2000 ends at the hinted byte $2001, so the RTS at $2002 is not
  // reached though it is loaded.
  EXPECT_EQ(FlagsOf(state, explored, 0x2000, 0x2002), "x..");
  // LDA absolute needs $3001 and $3002, and only the first is loaded.
  EXPECT_EQ(FlagsOf(state, explored, 0x3000, 0x3001), "x.");
}

}  // namespace
}  // namespace trace
