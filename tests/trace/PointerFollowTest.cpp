#include "trace/PointerFollow.h"

#include <gtest/gtest.h>

#include "trace/Exploration.h"
#include "trace/KeptCode.h"
#include "trace/Soundness.h"
#include "support/StageFixtures.h"
#include "trace/StringMarks.h"

namespace trace {
namespace {

// The state once the trusted entry is kept, as the tracer has it before it
// follows pointers.
TraceState KeptFrom(const TraceSetup& setup, uint16_t entry) {
  TraceState state(setup.input, 100000);
  MarkStrings(state);
  Explore(state, entry);
  Judge(state);
  Keep(state, entry, true);
  return state;
}

TEST(PointerFollow, TakesCodeVectorsOnTrustAndOtherTargetsWhenSound) {
  const TraceSetup setup({{0x2000, {0xA9, 0x40, 0x8D, 0x22, 0x02, 0xA9, 0x20, 0x8D, 0x23, 0x02,  // $2040 into VVBLKI
                                    0xA9, 0x50, 0xA2, 0x20, 0x20, 0x56, 0xE4,                    // $2050 to CIOV
                                    0xA9, 0x60, 0xA2, 0x20, 0x20, 0x56, 0xE4,                    // $2060 to CIOV
                                    0xA9, 0x70, 0xA2, 0x20, 0x4C, 0x56, 0xE4}},                  // $2070 to CIOV
                          {0x2040, {0xEE, 0x00, 0x06, 0x02}},  // INC $0600, then doubtful
                          {0x2050, {'H', 'I', 0x9B}},          // text
                          {0x2060, {0xEA, 0x02}},              // doubtful
                          {0x2070, {0xA9, 0x01, 0x60}}});      // sound
  TraceState state = KeptFrom(setup, 0x2000);
  EXPECT_TRUE(FollowPointers(state));
  EXPECT_TRUE(state.Has(0x2040, kept) && state.Has(0x2040, keptTrusted));
  EXPECT_FALSE(state.Has(0x2050, kept));
  EXPECT_FALSE(state.Has(0x2060, kept));
  EXPECT_TRUE(state.Has(0x2070, kept) && !state.Has(0x2070, keptTrusted));
  // Each target but a code vector is tried once; text is not even explored.
  EXPECT_EQ(FlagsOf(state, tried, 0x2050, 0x2050) + FlagsOf(state, tried, 0x2060, 0x2060), "xx");
  EXPECT_FALSE(state.Has(0x2050, explored));
  EXPECT_TRUE(state.Has(0x2060, explored));
  EXPECT_FALSE(FollowPointers(state)) << "the code kept since has no pointers of its own";
  EXPECT_FALSE(FollowPointers(state));
}

TEST(PointerFollow, ReadsJumpVectorsWhereTheyAreLoaded) {
  // JMP ($20FF) reads its high byte from $2000, as the 6502 does; JMP ($3000)
  // reads bytes nothing loaded.
  const TraceSetup loaded({{0x2000, {0x6C, 0xFF, 0x20}}, {0x20FF, {0x10}}, {0x6C10, {0xA9, 0x00, 0x60}}});
  TraceState state = KeptFrom(loaded, 0x2000);
  EXPECT_TRUE(FollowPointers(state));
  EXPECT_TRUE(state.Has(0x6C10, kept));
  const TraceSetup unloaded({{0x2000, {0x6C, 0x00, 0x30}}, {0x0000, {0x60}}});
  TraceState other = KeptFrom(unloaded, 0x2000);
  EXPECT_FALSE(FollowPointers(other));
  EXPECT_FALSE(other.Has(0x0000, explored));
}

TEST(PointerFollow, KeptPointersAreThoseOfTheKeptCodeInAddressOrder) {
  const TraceSetup setup({{0x2000, {0x20, 0x10, 0x20, 0x60}}, {0x2010, {0xA9, 0x34, 0xA2, 0x12, 0x4C, 0x56, 0xE4}}});
  TraceState state = KeptFrom(setup, 0x2000);
  ASSERT_EQ(state.keptList, (std::vector<uint16_t>{0x2000, 0x2003, 0x2010, 0x2012, 0x2014}));
  state.keptList = {0x2014, 0x2010, 0x2003, 0x2012, 0x2000};
  const std::vector<Pointer> pointers = KeptPointers(state);
  ASSERT_EQ(pointers.size(), 1u);
  EXPECT_EQ(pointers[0].target, 0x1234);
  EXPECT_EQ(state.keptList, (std::vector<uint16_t>{0x2000, 0x2003, 0x2010, 0x2012, 0x2014}));
}

TEST(PointerFollow, ManyInstructionsKeptSinceTheLastScanArePutInOrderToo) {
  // 1500 NOPs, then LDA #$34 / LDX #$12 / JMP CIOV: more than a sort is
  // worth, kept in any order.
  std::vector<uint8_t> code(1500, 0xEA);
  code.insert(code.end(), {0xA9, 0x34, 0xA2, 0x12, 0x4C, 0x56, 0xE4});
  const TraceSetup setup({{0x2000, code}});
  TraceState state = KeptFrom(setup, 0x2000);
  std::vector<uint16_t> inOrder;
  for (uint16_t at = 0x2000; at < 0x2000 + 1500; ++at) inOrder.push_back(at);
  inOrder.insert(inOrder.end(), {0x25DC, 0x25DE, 0x25E0});  // LDA, LDX, JMP
  ASSERT_EQ(state.keptList, inOrder);
  state.keptList.assign(inOrder.rbegin(), inOrder.rend());
  const std::vector<Pointer> pointers = KeptPointers(state);
  ASSERT_EQ(pointers.size(), 1u);
  EXPECT_EQ(pointers[0].target, 0x1234);
  EXPECT_EQ(state.keptList, inOrder);
}

}  // namespace
}  // namespace trace
