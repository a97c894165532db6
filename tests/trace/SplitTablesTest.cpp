/*
 * Checks how code addresses are read from tables of low and high bytes. StrideOf finds the
 * distance between entries when the two bytes of an address lie side by side, and PairTarget forms
 * the address held by one entry.
 */
#include "trace/SplitTables.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/StageFixtures.h"

namespace trace {
namespace {

TEST(SplitTables, ATableOfWordsOrRecordsTakesTheStrideWhosePairsPointAtCode) {
  struct Case {
    std::string what;
    std::vector<uint8_t> table;  // at $2000; code may run at $3000-$30FF
    uint16_t low;
    uint8_t stride;
  };
  // In the second row a stride of 2 would read $41 $10 as $1041, where nothing is loaded, while 3
  // gives $3000, $3010 and $3020.
  const std::vector<Case> cases = {
      {"words", {0x00, 0x30, 0x10, 0x30, 0x20, 0x30}, 0x2000, 2},
      {"records of a key and a word", {0x00, 0x30, 0x41, 0x10, 0x30, 0x42, 0x20, 0x30, 0x43}, 0x2000, 3},
      {"the same, read from the word", {0x41, 0x00, 0x30, 0x42, 0x10, 0x30, 0x43, 0x20, 0x30}, 0x2001, 3},
      {"records of two words", {0x00, 0x30, 0x00, 0x00, 0x10, 0x30, 0x00, 0x00}, 0x2000, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TraceSetup setup({{0x2000, c.table}, {0x3000, std::vector<uint8_t>(0x100, 0x60)}});
    const TraceState state(setup.input, 0);
    const SplitTable table{c.low, static_cast<uint16_t>(c.low + 1), 0x80, SplitUse::Stored};
    EXPECT_EQ(StrideOf(state, table), c.stride);
  }
  // Split tables keep a stride of 1.
  const TraceSetup setup({{0x2000, {0x00, 0x10, 0x30, 0x30}}});
  const TraceState state(setup.input, 0);
  // The low bytes are at $2000 and the high bytes at $2002, so entries are one byte apart: $3000,
  // then $3010.
  EXPECT_EQ(StrideOf(state, SplitTable{0x2000, 0x2002, 0x80, SplitUse::Stored}), 1);
}

TEST(SplitTables, LowBytesAfterAConstantHighByte) {
  const TraceSetup setup({{0x2000, {0x1F, 0x22, 0xFF}}});
  const TraceState state(setup.input, 0);
  // Every high byte is $30. RTS adds one to a pushed address, so $1F stands for $301F + 1 = $3020,
  // and $FF carries into the high byte.
  const SplitTable table{0x2000, 0x2000, 0, SplitUse::Pushed, 0x30};
  EXPECT_EQ(PairTarget(state, table, 0), std::optional<uint16_t>(0x3020));
  EXPECT_EQ(PairTarget(state, table, 1), std::optional<uint16_t>(0x3023));
  EXPECT_EQ(PairTarget(state, table, 2), std::optional<uint16_t>(0x3100));  // $30FF + 1
  EXPECT_EQ(PairTarget(state, table, 3), std::nullopt);                      // not loaded
}

}  // namespace
}  // namespace trace
