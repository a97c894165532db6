/*
 * Tests how a program's own break handler changes the reading of BRK. The first test checks which
 * instructions count as storing into VBREAK, the second how BRK is then decoded and what a full
 * trace makes of it.
 */
#include "trace/BreakCalls.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "trace/CodeTracer.h"
#include "support/StageFixtures.h"

namespace trace {
namespace {

TEST(BreakCalls, AStoreIntoVbreakMakesBrkAServiceCall) {
  struct Case {
    std::string what;
    std::vector<uint8_t> code;  // at $2000, each instruction traced
    bool stores;
  };
  // The last case is JSR $068D and one more byte: from its second byte on it reads as STA VBREAK,
  // but no instruction starts there.
  const std::vector<Case> cases = {
      {"STA VBREAK", {0xA9, 0x00, 0x8D, 0x06, 0x02}, true},
      {"STX VBREAK", {0x8E, 0x06, 0x02}, true},
      {"STY VBREAK", {0x8C, 0x06, 0x02}, true},
      {"a load of it", {0xAD, 0x06, 0x02}, false},
      {"a store of its high byte only", {0x8D, 0x07, 0x02}, false},
      {"the address in the operand of another instruction", {0x20, 0x8D, 0x06, 0x02}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Memory memory{};
    std::copy(c.code.begin(), c.code.end(), memory.begin() + 0x2000);
    std::vector<uint16_t> starts;
    for (uint32_t at = 0x2000; at < 0x2000 + c.code.size(); at += DecodeAt(memory, static_cast<uint16_t>(at)).length)
      starts.push_back(static_cast<uint16_t>(at));
    EXPECT_EQ(StoresBreakHandler(memory, starts), c.stores);
  }
  Memory memory{};
  memory[0xFFFE] = 0x8D;  // no room for the operand
  EXPECT_FALSE(StoresBreakHandler(memory, std::vector<uint16_t>{0xFFFE}));
}

TEST(BreakCalls, BrkThenGoesOnAfterItsSignatureByte) {
  // Zeroed memory already holds BRK, opcode $00, at $2000.
  Memory memory{};
  const Instruction brk = AsServiceCall(DecodeAt(memory, 0x2000));
  EXPECT_EQ(brk.length, 2);
  EXPECT_EQ(brk.flow, cpu::Flow::Next);
  // RTS shows that an instruction other than BRK keeps its flow.
  memory[0x2000] = 0x60;
  EXPECT_EQ(AsServiceCall(DecodeAt(memory, 0x2000)).flow, cpu::Flow::Return);
  // Traced: LDA #<h / STA VBREAK / LDA #>h / STA VBREAK+1, BRK 7, LDA #1, RTS;
  // the handler at $2010 is RTI.
  const TraceSetup setup({{0x2000, {0xA9, 0x10, 0x8D, 0x06, 0x02, 0xA9, 0x20, 0x8D, 0x07, 0x02, 0x00, 0x07, 0xA9, 0x01,
                                    0x60, 0x00, 0x40}}});
  // A copy, as setup is const; the memory it points to still belongs to setup.
  TraceInput input = setup.input;
  input.trusted = {0x2000};
  uint64_t budget = 1u << 20;
  const TraceResult result = TraceCode(input, budget);
  // $200B, the signature byte, is no start, and the trace goes on at $200C. Only the address
  // stored into VBREAK leads to $2010, so its presence shows that the handler was found.
  EXPECT_EQ(result.starts, (std::vector<uint16_t>{0x2000, 0x2002, 0x2005, 0x2007, 0x200A, 0x200C, 0x200E, 0x2010}));
}

}  // namespace
}  // namespace trace
