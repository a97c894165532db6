#include "plan/MomentTraces.h"

#include <gtest/gtest.h>

#include <string>

#include "support/LoadFileBuilder.h"
#include "plan/PlanHints.h"

namespace plan {
namespace {

// 'r' where a trace took the byte of the segment as an opcode.
std::string ReachedOf(const PlanState& state, std::size_t segment) {
  std::string marks;
  for (uint8_t byte : state.tables.segments[segment].bytes) marks += (byte & PlanSegment::reached) ? 'r' : '.';
  return marks;
}

const Hints noHints;

TEST(MomentTraces, EachSegmentKeepsWhatItsOwnMomentMadeOfIt) {
  // An init routine at $3000 that a later segment overwrites with text, and a
  // main program that hands $3000 to CIO.
  const Bytes file = LoadFileBuilder()
                         .Segment(0x3000, {0xA9, 0x01, 0x8D, 0x00, 0x06, 0x60})
                         .Init(0x3000)
                         .Segment(0x3000, TextBytes("ABCDEF"))
                         .Segment(0x2000, {0xA9, 0x00, 0xA2, 0x30, 0x20, 0x56, 0xE4, 0x60})
                         .Run(0x2000)
                         .bytes();
  PlanState state(file, noHints);
  ForceHints(state);
  TraceMoments(state);
  EXPECT_EQ(ReachedOf(state, 0), "r.r..r");
  EXPECT_EQ(ReachedOf(state, 2), "......");
  EXPECT_EQ(ReachedOf(state, 3), "r.r.r..r");
  EXPECT_EQ(state.traced.Count(), 7u);
  EXPECT_TRUE(state.traced.Test(0x3005) && state.traced.Test(0x2007));
  ASSERT_EQ(state.tables.immediates.size(), 2u);
  const ImmediateHalf& low = state.tables.immediates[0];
  const ImmediateHalf& high = state.tables.immediates[1];
  EXPECT_EQ(std::tuple(low.segment, low.instruction, low.target, low.high), std::tuple(3u, 0x2000, 0x3000, false));
  EXPECT_EQ(std::tuple(high.segment, high.instruction, high.target, high.high), std::tuple(3u, 0x2002, 0x3000, true));
}

TEST(MomentTraces, AnInitCallSeesOnlyWhatIsLoadedBeforeIt) {
  // The routine calls $3100, loaded only after the call: at its moment the
  // call goes into RAM nothing loaded, and the trace does not follow it.
  const Bytes file = LoadFileBuilder()
                         .Segment(0x3000, {0x20, 0x00, 0x31, 0x60})
                         .Init(0x3000)
                         .Segment(0x3100, {0xA9, 0x00, 0x60})
                         .bytes();
  PlanState state(file, noHints);
  ForceHints(state);
  TraceMoments(state);
  EXPECT_EQ(ReachedOf(state, 0), "r..r");
  EXPECT_EQ(ReachedOf(state, 2), "...");
}

TEST(MomentTraces, ACallToTheSameAddressWithNothingLoadedSinceIsNotTracedAgain) {
  const auto budgetLeft = [](const Bytes& file) {
    PlanState state(file, noHints);
    ForceHints(state);
    TraceMoments(state);
    return state.budget;
  };
  const LoadFileBuilder once = LoadFileBuilder().Segment(0x3000, {0x60}).Init(0x3000);
  const uint64_t one = budgetLeft(LoadFileBuilder(once).bytes());
  EXPECT_LT(one, planTraceBudget);
  EXPECT_EQ(budgetLeft(LoadFileBuilder(once).Init(0x3000).bytes()), one);
  EXPECT_LT(budgetLeft(LoadFileBuilder(once).Segment(0x4000, {0}).Init(0x3000).bytes()), one);
}

// An init routine at $3000, LDA #1 / RTS, with NOP / RTS after it that the
// trace takes for a routine nothing calls, overwritten by text after its call:
// the hints of its call rule its trace; those of the end leave it alone, and
// so do those of a second call, as the first one found the code already.
TEST(MomentTraces, TheHintsOfAnInitCallRuleItsTrace) {
  const LoadFileBuilder routine = LoadFileBuilder().Segment(0x3000, {0xA9, 0x01, 0x60, 0xEA, 0x60}).Init(0x3000);
  const Bytes file = LoadFileBuilder(routine).Segment(0x3000, TextBytes("ABCDE")).Segment(0x2000, {0x60}).Run(0x2000).bytes();
  // Called twice with nothing loaded between: the second call has hints of its own.
  const Bytes twice = LoadFileBuilder(routine).Init(0x3000).Segment(0x3000, TextBytes("ABCDE")).bytes();
  const auto dataAt = [](uint32_t moment) { return HintRange{HintKind::Data, 0x3003, 0x3004, 1, moment}; };
  struct Case {
    const char* title;
    const Bytes& file;
    Hints hints;
    const char* reached;  // of the routine's segment
  };
  const Case cases[] = {
      {"no hints", file, {}, "r.rrr"},
      {"data at its call", file, Hints{{dataAt(1)}, {}, {}}, "r.r.."},
      {"data at the end", file, Hints{{dataAt(0)}, {}, {}}, "r.rrr"},
      {"data at the second call of two", twice, Hints{{dataAt(2)}, {}, {}}, "r.rrr"},
      {"an entry inside its operand", file, Hints{{}, {{0x3001, 1, 1}}, {}}, "rrrrr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    PlanState state(c.file, c.hints);
    ForceHints(state);
    TraceMoments(state);
    EXPECT_EQ(ReachedOf(state, 0), c.reached);
  }
  // The second call's data is the routine's segment's, not the text's.
  const Hints second{{dataAt(2)}, {}, {}};
  PlanState state(twice, second);
  ForceHints(state);
  EXPECT_EQ(state.ForcedIn(0, 0x3003), Forced::Data);
  EXPECT_EQ(state.ForcedIn(3, 0x3003), Forced::None) << "the text of the end";
}

TEST(MomentTraces, NoTraceWhenTheBudgetIsSpent) {
  const Bytes file = LoadFileBuilder().Segment(0x3000, {0x60}).Init(0x3000).Run(0x3000).bytes();
  PlanState state(file, noHints);
  ForceHints(state);
  state.budget = 1000;
  TraceMoments(state);
  EXPECT_EQ(ReachedOf(state, 0), ".");
  EXPECT_EQ(state.budget, 0u);
}

}  // namespace
}  // namespace plan
