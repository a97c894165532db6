#include "trace/CodeTracer.h"

#include "support/StageFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace trace {
namespace {

using Piece = LoadedPiece;

// Memory with the pieces loaded and nothing else, traced from the entries.
struct Traced {
  TraceSetup setup;
  TraceInput& input = setup.input;
  TraceResult result;
  uint64_t budgetLeft = 0;

  Traced(std::initializer_list<Piece> pieces, std::vector<uint16_t> entries, uint64_t budget = 1u << 20,
         std::initializer_list<std::pair<uint16_t, uint16_t>> data = {})
      : setup(pieces, data) {
    input.trusted = std::move(entries);
    budgetLeft = budget;
    result = TraceCode(input, budgetLeft);
  }

  std::set<uint16_t> Starts() const {
    EXPECT_TRUE(std::is_sorted(result.starts.begin(), result.starts.end()));
    return std::set<uint16_t>(result.starts.begin(), result.starts.end());
  }
};

using Starts = std::set<uint16_t>;

TEST(CodeTracer, FollowsBothWaysOfABranchAndStopsAtReturns) {
  const Traced traced({{0x2000, {0xAD, 0x0A, 0xD2,  // LDA RANDOM
                                 0xF0, 0x03,        // BEQ $2008
                                 0xA9, 0x01,        // LDA #1
                                 0x60,              // RTS
                                 0xA9, 0x02,        // $2008 LDA #2
                                 0x60,              // RTS
                                 0x01, 0x02}}},     // never reached
                      {0x2000});
  EXPECT_EQ(traced.Starts(), (Starts{0x2000, 0x2003, 0x2005, 0x2007, 0x2008, 0x200A}));
}

TEST(CodeTracer, DoubtfulWaysAreTakenBack) {
  // The fall-through of the BEQ runs into an undefined opcode: the branch is
  // always taken, and what follows it is data. The routine that the way from
  // the entry calls is code up to its undefined opcode.
  const Traced traced({{0x2000, {0xA9, 0x00,           // LDA #0
                                 0xF0, 0x03,           // BEQ $2007
                                 0xEA,                 // NOP, then
                                 0x02, 0x02,           // undefined
                                 0x20, 0x0B, 0x20,     // $2007 JSR $200B
                                 0x60,                 // RTS
                                 0xA9, 0x02, 0x12}}},  // $200B LDA #2, undefined
                      {0x2000});
  EXPECT_EQ(traced.Starts(), (Starts{0x2000, 0x2002, 0x2007, 0x200A, 0x200B}));
}

TEST(CodeTracer, TrustedEntriesAreCodeUpToTheDoubtfulInstruction) {
  const Traced traced({{0x2000, {0xA9, 0x00, 0x85, 0x80, 0x00, 0xEA}}, {0x3000, {0xA9, 0x00, 0x02}}},
                      {0x2000, 0x3000});
  // BRK ends the first way and is code; an undefined opcode never is.
  EXPECT_EQ(traced.Starts(), (Starts{0x2000, 0x2002, 0x2004, 0x3000}));
}

TEST(CodeTracer, CallsAndJumpsOutOfTheLoadedBytesAreSound) {
  const Traced traced({{0x2000, {0x20, 0x56, 0xE4, 0x4C, 0x62, 0xE4}}}, {0x2000});
  EXPECT_EQ(traced.Starts(), (Starts{0x2000, 0x2003}));
}

TEST(CodeTracer, RunningOffTheLoadedBytesIsDoubtful) {
  // The branch to $2006 runs off the end of the segment: that way is left
  // out. A routine that a trusted way calls is trusted too, up to where it
  // runs off.
  const Traced traced({{0x2000, {0xAD, 0x0A, 0xD2, 0xF0, 0x01, 0x60, 0xA9, 0x01}},
                       {0x2100, {0x20, 0x00, 0x30, 0x60}},
                       {0x3000, {0xA9, 0x01, 0xEA}}},
                      {0x2000, 0x2100});
  EXPECT_EQ(traced.Starts(), (Starts{0x2000, 0x2003, 0x2005, 0x2100, 0x2103, 0x3000, 0x3002}));
}

TEST(CodeTracer, JumpIntoTheMiddleOfAnInstruction) {
  // $2003 BIT $05A9 hides LDA #$05 at $2004, the target of the JMP.
  const Traced traced({{0x2000, {0x4C, 0x04, 0x20, 0x2C, 0xA9, 0x05, 0x60}}}, {0x2000, 0x2003});
  EXPECT_EQ(traced.Starts(), (Starts{0x2000, 0x2003, 0x2004, 0x2006}));
}

TEST(CodeTracer, PointersJudgedByWhereTheyGo) {
  const std::vector<uint8_t> code = {
      0xA9, 0x40, 0x8D, 0x22, 0x02, 0xA9, 0x20, 0x8D, 0x23, 0x02,  // $2040 into VVBLKI
      0xA9, 0x50, 0xA2, 0x20, 0x20, 0x00, 0x30,                    // $2050 passed to a call
      0xA9, 0x60, 0x85, 0xCB, 0xA9, 0x20, 0x85, 0xCC,              // $2060 stored into a pointer
      0xA9, 0x70, 0x8D, 0x44, 0x03, 0xA9, 0x20, 0x8D, 0x45, 0x03,  // $2070, text, into ICBAL
      0x60};
  std::vector<uint8_t> rest(0x40, 0x02);
  const std::vector<uint8_t> handler = {0xEE, 0x00, 0x06, 0x02};  // INC $0600, then doubtful
  const std::vector<uint8_t> routine = {0xA9, 0x01, 0x60};        // LDA #1, RTS
  const std::vector<uint8_t> table = {0x01, 0x02, 0x03};          // ORA ($02,X), undefined
  const std::vector<uint8_t> hello = {'H', 'E', 'L', 'L', 'O', 0x9B};  // PHA, EOR $4C, JMP $4F4C
  const Traced traced({{0x2000, code}, {0x2040, handler}, {0x2050, routine}, {0x2060, table}, {0x2070, hello}},
                      {0x2000});
  const Starts starts = traced.Starts();
  EXPECT_TRUE(starts.count(0x2040) && starts.count(0x2043) == 0) << "a code vector is trusted";
  EXPECT_TRUE(starts.count(0x2050) && starts.count(0x2052)) << "a sound routine passed to a call";
  EXPECT_EQ(starts.count(0x2060), 0u) << "doubtful bytes behind a pointer";
  EXPECT_EQ(starts.count(0x2070), 0u) << "text behind a pointer";
  ASSERT_EQ(traced.result.pointers.size(), 4u);
  const std::vector<std::pair<uint16_t, PointerUse>> expected = {
      {0x2040, PointerUse::CodeVector}, {0x2050, PointerUse::Call}, {0x2060, PointerUse::Stored},
      {0x2070, PointerUse::Stored}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(traced.result.pointers[i].target, expected[i].first);
    EXPECT_EQ(traced.result.pointers[i].use, expected[i].second);
  }
  EXPECT_EQ(traced.result.pointers[0].lowAt, 0x2000);
  EXPECT_EQ(traced.result.pointers[0].highAt, 0x2005);
  // The entry, then the code the pointers start: each gets a label.
  EXPECT_EQ(traced.result.entries, (std::vector<uint16_t>{0x2000, 0x2040, 0x2050}));
}

TEST(CodeTracer, SetvbvTakesTheAddressInYAndX) {
  const Traced traced({{0x2000, {0xA9, 0x07, 0xA0, 0x10, 0xA2, 0x20, 0x20, 0x5C, 0xE4, 0x60}},
                       {0x2010, {0x4C, 0x62, 0xE4}}},
                      {0x2000});
  EXPECT_TRUE(traced.Starts().count(0x2010));
}

TEST(CodeTracer, IndirectJumpThroughALoadedVector) {
  // JMP ($20FF) reads its high byte from $2000, as the 6502 does.
  const Traced traced({{0x2000, {0x6C, 0xFF, 0x20}}, {0x20FF, {0x10}}, {0x6C10, {0xA9, 0x00, 0x60}}}, {0x2000});
  EXPECT_EQ(traced.Starts(), (Starts{0x2000, 0x6C10, 0x6C12}));
}

TEST(CodeTracer, SecondPassFindsRoutinesNothingCallsWhereOthersEnd) {
  const Traced traced({{0x2000, {0x60,                                // RTS, the entry
                                 0xA9, 0x01, 0x20, 0x56, 0xE4, 0x60,  // $2001 LDA #1, JSR CIOV, RTS
                                 0xAD, 0x00, 0x20, 0x4C, 0x00, 0x20,  // $2007 LDA $2000, JMP $2000
                                 0xA9, 0x00, 0x20, 0x00, 0x40, 0x60,  // $200D JSR into unloaded RAM
                                 0xA9, 0x01, 0x60}},                  // $2013 not after a routine's end
                       {0x3000, {0x60, 'A', 'T', 'A', 'R', 'I', 0x60}}},  // text that would run
                      {0x2000, 0x3000});
  EXPECT_EQ(traced.Starts(), (Starts{0x2000, 0x2001, 0x2003, 0x2006, 0x2007, 0x200A, 0x3000}));
  EXPECT_EQ(traced.result.entries, (std::vector<uint16_t>{0x2000, 0x3000, 0x2001, 0x2007}));
}

TEST(CodeTracer, OnlyTheNamedEntriesOfTheTrustedAreEntries) {
  // The run address, then the instructions of a code range: the range's
  // second instruction is no entry of its own.
  Traced traced({{0x2000, {0xA9, 0x01, 0x60}}}, {});
  traced.input.trusted = {0x2000, 0x2002};
  traced.input.namedEntries = 1;
  uint64_t budget = 1u << 20;
  EXPECT_EQ(TraceCode(traced.input, budget).entries, (std::vector<uint16_t>{0x2000}));
}

TEST(CodeTracer, SplitTablesMakeEntriesOfTheirPairs) {
  // $2000 LDA $3010,X / PHA / LDA $3000,X / PHA / RTS: RTS dispatch to the
  // pairs plus one, $3020 and $3022; the third pair points at no code.
  // $2100 the same halves stored to $80 and $81 with no jump through them:
  // no entries, and the pairs the trace found as code are the table.
  const Traced traced({{0x2000, {0xBD, 0x10, 0x30, 0x48, 0xBD, 0x00, 0x30, 0x48, 0x60}},
                       {0x2100, {0xBD, 0x00, 0x31, 0x85, 0x80, 0xBD, 0x10, 0x31, 0x85, 0x81, 0x60}},
                       {0x3000, {0x1F, 0x21, 0x55}},
                       {0x3010, {0x30, 0x30, 0x55}},
                       {0x3020, {0x60, 0x00, 0x60}},
                       {0x3100, {0x20, 0x22}},
                       {0x3110, {0x30, 0x30}}},
                      {0x2000, 0x2100});
  EXPECT_EQ(traced.Starts(), (Starts{0x2000, 0x2003, 0x2004, 0x2007, 0x2008, 0x2100, 0x2103, 0x2105, 0x2108, 0x210A,
                                     0x3020, 0x3022}));
  const std::vector<std::tuple<uint16_t, uint16_t, bool, bool>> expected = {
      {0x3000, 0x3020, false, true}, {0x3010, 0x3020, true, true}, {0x3001, 0x3022, false, true},
      {0x3011, 0x3022, true, true},  {0x3100, 0x3020, false, false}, {0x3110, 0x3020, true, false},
      {0x3101, 0x3022, false, false}, {0x3111, 0x3022, true, false}};
  std::vector<std::tuple<uint16_t, uint16_t, bool, bool>> bytes;
  for (const TableByte& byte : traced.result.tableBytes)
    bytes.emplace_back(byte.address, byte.target, byte.high, byte.beforeTarget);
  EXPECT_EQ(bytes, expected);
}

TEST(CodeTracer, TablesTheCodeReadsAreNoCodeUnlessATrustedWayRunsThere) {
  // LDX #2 / LDA $2008,X / RTS, then A9 00 60, which would read as LDA #0 /
  // RTS where the routine ends; read with an index, they are data. A JMP
  // ($2010) reads its vector, which would read as ORA ($20,X) / RTS.
  const Traced table({{0x2000, {0xA2, 0x02, 0xBD, 0x06, 0x20, 0x60, 0xA9, 0x00, 0x60}}}, {0x2000});
  EXPECT_EQ(table.Starts(), (Starts{0x2000, 0x2002, 0x2005}));
  const Traced vector({{0x2000, {0x6C, 0x03, 0x20, 0x01, 0x20, 0x60}}}, {0x2000});
  EXPECT_EQ(vector.Starts(), (Starts{0x2000}));
  EXPECT_TRUE(vector.result.vectors.empty()) << "its target $2001 is no code";
  const Traced followed({{0x2000, {0x6C, 0x03, 0x20, 0x05, 0x20, 0x60}}}, {0x2000});
  EXPECT_EQ(followed.Starts(), (Starts{0x2000, 0x2005}));
  EXPECT_EQ(followed.result.vectors, (std::vector<uint16_t>{0x2003}));
  // The code reads itself: the way from the entry runs through the bytes.
  const Traced itself({{0x2000, {0xA2, 0x00, 0xBD, 0x05, 0x20, 0xA9, 0x00, 0x60}}}, {0x2000});
  EXPECT_EQ(itself.Starts(), (Starts{0x2000, 0x2002, 0x2005, 0x2007}));
}

TEST(CodeTracer, HintedDataEndsAWaySoundly) {
  // The routine behind the pointer calls one that never returns, with its
  // message after the call: hinted as data, it ends the way.
  const Traced traced({{0x2000, {0xA9, 0x10, 0xA2, 0x20, 0x20, 0x00, 0x30, 0x60}},
                       {0x2010, {0x20, 0x56, 0xE4, 0x02, 0x02}}},
                      {0x2000}, 1u << 20, {{0x2013, 0x2014}});
  EXPECT_EQ(traced.Starts(), (Starts{0x2000, 0x2002, 0x2004, 0x2007, 0x2010}));
}

TEST(CodeTracer, StopsWhenTheBudgetIsSpent) {
  // A trace pays for its passes over the whole memory first.
  const Traced none({{0x2000, {0xEA, 0xEA, 0x60}}}, {0x2000}, 1000);
  EXPECT_TRUE(none.Starts().empty());
  EXPECT_EQ(none.budgetLeft, 0u);
  const Traced some({{0x2000, {0xEA, 0xEA, 0x60}}}, {0x2000}, 20000);
  EXPECT_EQ(some.Starts(), (Starts{0x2000, 0x2001, 0x2002}));
  EXPECT_GT(some.budgetLeft, 0u);
  EXPECT_LT(some.budgetLeft, 20000u - 0x10000 / 4);
}

TEST(CodeTracer, InstructionsThatWouldWrapPastFfffAreNoCode) {
  const Traced traced({{0xFFFE, {0xEA, 0xAD}}}, {0xFFFE});
  EXPECT_EQ(traced.Starts(), (Starts{0xFFFE}));
}

TEST(CodeTracer, AFarCallGoesOnToTheWordAfterItAndBackBehindIt) {
  const Traced traced({{0x2000, {0x20, 0x07, 0x20,  // JSR farcall
                                 0x1B, 0x20,        // .WORD $201B
                                 0xEA,              // NOP
                                 0x60,              // RTS
                                 // $2007 farcall: the return address into $80, the word into $82
                                 0x68, 0x85, 0x80, 0x68, 0x85, 0x81, 0xA0, 0x01, 0xB1, 0x80, 0x85, 0x82, 0xC8,
                                 0xB1, 0x80, 0x85, 0x83,
                                 0x6C, 0x82, 0x00,  // JMP ($0082)
                                 0xA9, 0x02,        // $201B LDA #2
                                 0x60}}},           // RTS
                      {0x2000});
  const Starts starts = traced.Starts();
  EXPECT_TRUE(starts.contains(0x2005) && starts.contains(0x201B) && starts.contains(0x201D));
  EXPECT_FALSE(starts.contains(0x2003));
  EXPECT_EQ(traced.result.vectors, std::vector<uint16_t>{0x2003});
}

}  // namespace
}  // namespace trace
