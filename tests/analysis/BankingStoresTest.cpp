// PORTB stores: a segment that loads the register, and the init routines'
// straight-line code read for an immediate value stored there.

#include "analysis/BankingStores.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "support/LoadFileBuilder.h"

namespace {

// The scan and the summary must describe the same bytes, since ReadInits takes all three together.
std::vector<analysis::BankingStore> Stores(const Bytes& file) {
  const xex::LoadScan scan = xex::ScanLoadFile(file);
  return analysis::ReadInits(scan, xex::SummarizeLoad(scan, file), file).stores;
}

// The value an init routine at $4000 leaves in PORTB, as the reading finds it.
std::optional<uint8_t> InitStore(const Bytes& routine) {
  // The routine is loaded before the init call, so its code is already in memory when the call to
  // $4000 is recorded.
  const std::vector<analysis::BankingStore> stores = Stores(LoadFileBuilder().Segment(0x4000, routine).Init(0x4000));
  // No store at all and a store whose value is only partly known both come back as nullopt, so a
  // case that expects none accepts either.
  if (stores.empty()) return std::nullopt;
  EXPECT_EQ(stores.size(), 1u);
  EXPECT_TRUE(stores.back().byInit);
  if (stores.back().value.known != 0xFF) return std::nullopt;
  return stores.back().value.value;
}

// PORTB is $D301, the second byte of the segment at $D300, so the value is $FE and neither $00
// beside it may be taken. The mask $FF says that all eight bits are known, and the segment index
// is 1 because the one at $2000 comes first.
TEST(BankingStores, SegmentThatLoadsPortbStoresItsByte) {
  const std::vector<analysis::BankingStore> stores =
      Stores(LoadFileBuilder().Segment(0x2000, {0x60}).Segment(0xD300, {0x00, 0xFE, 0x00}));
  // This has to be an assertion that ends the test, as the lines below index the first store.
  ASSERT_EQ(stores.size(), 1u);
  EXPECT_EQ(stores[0].segment, 1u);
  EXPECT_EQ(stores[0].value, (analysis::KnownBits{0xFE, 0xFF}));
  EXPECT_FALSE(stores[0].byInit);
}

// Most rows that expect none put one instruction between LDA #$FE and STA $D301, so a reading that
// wrongly carried the value past it would return $FE and fail. The rule is stricter than the
// processor: CMP # leaves A alone and a branch with offset 0 reaches the next instruction either
// way, yet both lose the value. In the SKW row the operand takes 00 8D, which swallows the STA
// opcode. In the last row the segment ends before the high byte of the STA address.
TEST(BankingStores, InitRoutineKeepsAnImmediateLoadOnlyThroughStoresFlagsAndNop) {
  const std::optional<uint8_t> none;
  const struct {
    const char* title;
    Bytes routine;
    std::optional<uint8_t> value;
  } cases[] = {
      {"SEI, LDA #, STA PORTB", {0x78, 0xA9, 0xFE, 0x8D, 0x01, 0xD3, 0x60}, 0xFE},
      {"LDX #, then flag instructions and NOP", {0xA2, 0xFC, 0xD8, 0x18, 0x38, 0xEA, 0x58, 0xB8, 0xF8, 0x8E, 0x01, 0xD3}, 0xFC},
      {"LDY #, then stores elsewhere", {0xA0, 0xFD, 0x8D, 0x00, 0xD4, 0x85, 0x80, 0x9D, 0x00, 0x02, 0x8C, 0x01, 0xD3}, 0xFD},
      {"the last of two stores", {0xA9, 0xFF, 0x8D, 0x01, 0xD3, 0xA9, 0xFE, 0x8D, 0x01, 0xD3}, 0xFE},
      {"a load from memory is not known", {0xA5, 0x80, 0x8D, 0x01, 0xD3}, none},
      {"a store with an index is not to PORTB", {0xA9, 0xFE, 0x9D, 0x01, 0xD3}, none},
      {"CMP #", {0xA9, 0xFE, 0xC9, 0x00, 0x8D, 0x01, 0xD3}, none},
      {"BIT", {0xA9, 0xFE, 0x24, 0x80, 0x8D, 0x01, 0xD3}, none},
      {"INC of memory", {0xA9, 0xFE, 0xEE, 0x00, 0x06, 0x8D, 0x01, 0xD3}, none},
      {"ASL A", {0xA9, 0xFE, 0x0A, 0x8D, 0x01, 0xD3}, none},
      {"TAX", {0xA9, 0xFE, 0xAA, 0x8D, 0x01, 0xD3}, none},
      {"PHA", {0xA9, 0xFE, 0x48, 0x8D, 0x01, 0xD3}, none},
      {"TXS", {0xA9, 0xFE, 0x9A, 0x8D, 0x01, 0xD3}, none},
      {"JSR", {0xA9, 0xFE, 0x20, 0x50, 0x40, 0x8D, 0x01, 0xD3}, none},
      {"a branch", {0xA9, 0xFE, 0xD0, 0x00, 0x8D, 0x01, 0xD3}, none},
      {"SKW, of two bytes", {0xA9, 0xFE, 0x7C, 0x00, 0x8D, 0x01, 0xD3}, none},
      {"an undefined opcode ends the reading", {0xA9, 0xFE, 0x02, 0x8D, 0x01, 0xD3}, none},
      {"RTS ends it", {0xA9, 0xFE, 0x60, 0x8D, 0x01, 0xD3}, none},
      {"JMP ends it", {0xA9, 0xFE, 0x4C, 0x00, 0x41, 0x8D, 0x01, 0xD3}, none},
      {"BRK ends it", {0xA9, 0xFE, 0x00, 0x8D, 0x01, 0xD3}, none},
      {"an operand past the loaded bytes", {0xA9, 0xFE, 0x8D, 0x01}, none},
  };
  // The trace names the failing row, and the check does not stop the loop, so one run reports
  // every row that fails.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(InitStore(c.routine), c.value);
  }
}

}  // namespace
