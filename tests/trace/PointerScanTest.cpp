/*
 * Checks how addresses built from two immediate loads are recognized in straight runs of 6502
 * code. The scan follows the loaded values through registers and stores, and reports a pointer
 * when a low and a high half meet in adjacent memory bytes or in a register pair at a call or
 * jump. Scanned places code at $2000, finds its instruction starts and runs the scan; the tests
 * compare the pointers, the length of the store memory and the cost in budget.
 */
#include "trace/PointerScan.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "trace/Instruction.h"

namespace trace {
namespace {

struct Scanned {
  std::unique_ptr<Memory> memory = std::make_unique<Memory>();
  std::vector<uint16_t> starts;
  std::vector<Pointer> pointers;

  // The code at $2000, scanned as one straight run of instructions.
  explicit Scanned(const std::vector<uint8_t>& code) {
    std::copy(code.begin(), code.end(), memory->begin() + 0x2000);
    // Steps by decoded length, so the code must hold whole instructions from its first byte on.
    for (uint32_t at = 0x2000; at < 0x2000 + code.size(); at += DecodeAt(*memory, static_cast<uint16_t>(at)).length)
      starts.push_back(static_cast<uint16_t>(at));
    uint64_t budget = 1000;
    pointers = ScanPointers(*memory, starts, budget);
  }
};

struct PointerCase {
  std::string what;
  std::vector<uint8_t> code;
  // lowAt and highAt are the addresses of the loads that brought the halves, not of the stores or
  // transfers after them.
  std::vector<Pointer> pointers;  // each with its target, lowAt, highAt and use
};

TEST(PointerScan, FollowsImmediatesIntoStoresCallsAndJumps) {
  // In "each pair of stores", $80 gets $34 and $81 gets $12, which makes $1234; the later store of
  // $12 into $7F makes a second pair with $80, $3412, whose low half was loaded at $2004 and whose
  // high half at $2000. In "a store overwritten", the zero from X replaces the $34 in $80, so only
  // $1200 is left.
  const std::vector<PointerCase> cases = {
      {"stored into two zero page bytes", {0xA9, 0x34, 0x85, 0x80, 0xA9, 0x12, 0x85, 0x81},
       {{0x1234, 0x2000, 0x2004, PointerUse::Stored}}},
      {"into an OS code vector, high byte first", {0xA9, 0x12, 0x8D, 0x23, 0x02, 0xA9, 0x34, 0x8D, 0x22, 0x02},
       {{0x1234, 0x2005, 0x2000, PointerUse::CodeVector}}},
      {"the high byte of a code vector is no vector", {0xA9, 0x34, 0x8D, 0x23, 0x02, 0xA9, 0x12, 0x8D, 0x24, 0x02},
       {{0x1234, 0x2000, 0x2005, PointerUse::Stored}}},
      {"in A and X at a call", {0xA9, 0x34, 0xA2, 0x12, 0x20, 0x00, 0x30},
       {{0x1234, 0x2000, 0x2002, PointerUse::Call}}},
      {"in A and X at a jump", {0xA9, 0x34, 0xA2, 0x12, 0x4C, 0x00, 0x30},
       {{0x1234, 0x2000, 0x2002, PointerUse::Call}}},
      {"in Y and X at SETVBV", {0xA9, 0x07, 0xA0, 0x34, 0xA2, 0x12, 0x20, 0x5C, 0xE4},
       {{0x1234, 0x2002, 0x2004, PointerUse::CodeVector}}},
      {"moved from A to X", {0xA9, 0x12, 0xAA, 0xA9, 0x34, 0x20, 0x00, 0x30},
       {{0x1234, 0x2003, 0x2000, PointerUse::Call}}},
      {"moved from Y to A", {0xA0, 0x34, 0x98, 0xA2, 0x12, 0x20, 0x00, 0x30},
       {{0x1234, 0x2000, 0x2003, PointerUse::Call}}},
      {"kept over a shift of memory", {0xA9, 0x34, 0x06, 0x80, 0xA2, 0x12, 0x20, 0x00, 0x30},
       {{0x1234, 0x2000, 0x2004, PointerUse::Call}}},
      {"each pair of stores", {0xA9, 0x34, 0x85, 0x80, 0xA9, 0x12, 0x85, 0x81, 0x85, 0x7F},
       {{0x1234, 0x2000, 0x2004, PointerUse::Stored}, {0x3412, 0x2004, 0x2000, PointerUse::Stored}}},
      {"lost to an ADC", {0xA9, 0x34, 0x69, 0x01, 0xA2, 0x12, 0x20, 0x00, 0x30}, {}},
      {"lost to a shift of A", {0xA9, 0x34, 0x0A, 0xA2, 0x12, 0x20, 0x00, 0x30}, {}},
      {"not from memory", {0xAD, 0x34, 0x00, 0xA2, 0x12, 0x20, 0x00, 0x30}, {}},
      {"not over a call", {0xA2, 0x12, 0x20, 0x00, 0x30, 0xA9, 0x34, 0x20, 0x00, 0x30}, {}},
      {"not over a return", {0xA9, 0x34, 0x60, 0xA2, 0x12, 0x20, 0x00, 0x30}, {}},
      {"not through an index", {0xA9, 0x34, 0x95, 0x80, 0xA9, 0x12, 0x95, 0x81}, {}},
      {"a store overwritten", {0xA9, 0x34, 0x85, 0x80, 0xA2, 0x00, 0x86, 0x80, 0xA9, 0x12, 0x85, 0x81},
       {{0x1200, 0x2004, 0x2008, PointerUse::Stored}}},
  };
  for (const PointerCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Scanned scanned(c.code);
    // Ends the test on a different count, so that the loop cannot index past the shorter list.
    ASSERT_EQ(scanned.pointers.size(), c.pointers.size());
    for (std::size_t i = 0; i < c.pointers.size(); ++i) {
      EXPECT_EQ(scanned.pointers[i].target, c.pointers[i].target);
      EXPECT_EQ(scanned.pointers[i].lowAt, c.pointers[i].lowAt);
      EXPECT_EQ(scanned.pointers[i].highAt, c.pointers[i].highAt);
      EXPECT_EQ(scanned.pointers[i].use, c.pointers[i].use);
    }
  }
}

TEST(PointerScan, RemembersTheLastEightStores) {
  // The low byte, n stores of an unknown X, then the high byte.
  for (const std::size_t between : {7u, 8u}) {
    std::vector<uint8_t> code = {0xA9, 0x34, 0x85, 0x80};
    // X was never loaded, so these stores make no pointer, but each still takes a place. With
    // seven between, the store into $80 is the oldest of eight and is still known; an eighth
    // pushes it out.
    for (std::size_t i = 0; i < between; ++i) code.insert(code.end(), {0x86, static_cast<uint8_t>(0x90 + i)});
    code.insert(code.end(), {0xA9, 0x12, 0x85, 0x81});
    EXPECT_EQ(Scanned(code).pointers.size(), between < 8 ? 1u : 0u) << between;
  }
}

TEST(PointerScan, AStretchEndsWhereTheNextInstructionIsNoStart) {
  // LDA #$34, LDX #$12, NOP, JSR: with the NOP left out of the code, the call
  // starts a stretch of its own.
  Scanned whole({0xA9, 0x34, 0xA2, 0x12, 0xEA, 0x20, 0x00, 0x30});
  EXPECT_EQ(whole.pointers.size(), 1u);
  // The LDX at $2002 ends at $2004, but the next start is $2005, so what A and X held is forgotten
  // before the JSR.
  const std::vector<uint16_t> gap = {0x2000, 0x2002, 0x2005};
  // Less than the three starts given: the budget must stop at zero and not wrap around.
  uint64_t budget = 2;
  EXPECT_TRUE(ScanPointers(*whole.memory, gap, budget).empty());
  EXPECT_EQ(budget, 0u) << "one a start while any is left";
}

}  // namespace
}  // namespace trace
