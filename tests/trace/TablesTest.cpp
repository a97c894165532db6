// The trace's tables: the OS code vectors, the assemblers' reserved words, and
// the instruction flows, held to the opcode and symbol tables they follow.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cpu/OpcodeTable.h"
#include "listing/Syntax.h"
#include "listing/AtariSymbols.h"
#include "trace/Instruction.h"
#include "plan/LabelNames.h"
#include "trace/OsVectors.h"

namespace trace {
namespace {

TEST(OsVectors, AreSortedWordsNamedAsTheSymbolTableNamesThem) {
  for (std::size_t i = 0; i < osCodeVectors.size(); ++i) {
    const OsVector& vector = osCodeVectors[i];
    SCOPED_TRACE(std::string(vector.name));
    if (i > 0) {
      // Strictly less, so a duplicate address fails as well as one out of order.
      EXPECT_LT(osCodeVectors[i - 1].address, vector.address);
    }
    const char* name = listing::FindSymbol(vector.address, 1, listing::symAllGroups);
    // Leaves the test at once, since the comparisons below need a name.
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(vector.name, name);
    // The byte after a vector is its high half: the symbol table names it after the vector with
    // +1, and IsOsCodeVector must refuse it.
    EXPECT_EQ(std::string(listing::FindSymbol(vector.address + 1, 1, listing::symAllGroups)),
              std::string(vector.name) + "+1");
    EXPECT_TRUE(IsOsCodeVector(vector.address));
    EXPECT_FALSE(IsOsCodeVector(static_cast<uint16_t>(vector.address + 1)));
  }
  EXPECT_EQ(std::string(listing::FindSymbol(setVerticalBlankVector, 0, listing::symAllGroups)), "SETVBV");
}

TEST(LabelNames, ReservedWordsCoverMnemonicsRegistersAndXasmWords) {
  for (const cpu::OpcodeInfo& info : cpu::OpcodeTable) {
    // Opcodes without a mnemonic have no word to reserve.
    if (info.mnemonic == nullptr) continue;
    const std::string mnemonic(info.mnemonic, 3);
    EXPECT_TRUE(plan::IsReservedWord(mnemonic)) << mnemonic;
    std::string lower = mnemonic;
    // Setting bit 5 turns an upper-case ASCII letter into its lower-case form, L ($4C) into l
    // ($6C). This holds for letters only, which is all a mnemonic has.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return static_cast<char>(c | 0x20); });
    EXPECT_TRUE(plan::IsReservedWord(lower)) << lower;
  }
  for (const char* word : {"A", "x", "Y", "org", "DTA", "equ", "Icl", "RUN", "INI", "MVA"})
    EXPECT_TRUE(plan::IsReservedWord(word)) << word;
  // Only whole words are reserved: LDAX and ORGAN begin with LDA and ORG and are still free.
  for (const char* word : {"START", "Loop", "AB", "LDAX", "ORGAN"}) EXPECT_FALSE(plan::IsReservedWord(word)) << word;
}

// A generated label is L and the four hex digits of its address. If a symbol had that form, one
// name could stand for two addresses.
TEST(LabelNames, GeneratedNamesAreNoAtariNameAndNoValidHintName) {
  for (const listing::AtariSymbol& symbol : listing::atariSymbols)
    EXPECT_FALSE(plan::HasGeneratedForm(symbol.name)) << symbol.name;
  for (const uint16_t address : {0x0000, 0x2000, 0xABCD, 0xFFFF}) {
    const plan::GeneratedName name = plan::GeneratedLabel(address);
    const std::string text(name.data());
    // Leading zeros are kept, so address 0 gives five characters too.
    EXPECT_EQ(text.size(), 5u);
    EXPECT_TRUE(plan::IsLabelName(text));
    EXPECT_TRUE(plan::HasGeneratedForm(text));
  }
  EXPECT_EQ(std::string(plan::GeneratedLabel(0x2A0F).data()), "L2A0F");
  // The form is recognised in either case. L20000 has a digit too many, and LOOPS has the right
  // length but letters that are no hex digits.
  EXPECT_TRUE(plan::HasGeneratedForm("lbeef"));
  EXPECT_FALSE(plan::HasGeneratedForm("L20000"));
  EXPECT_FALSE(plan::HasGeneratedForm("LOOPS"));
}

// A name has 1 to 16 characters, letters, digits or underscores, and does not start with a digit.
// The names ending in P and Q are 16 and 17 long.
TEST(LabelNames, NamesTheAssemblersTake) {
  EXPECT_TRUE(plan::IsLabelName("a"));
  EXPECT_TRUE(plan::IsLabelName("print_line2"));
  EXPECT_TRUE(plan::IsLabelName("ABCDEFGHIJKLMNOP"));
  EXPECT_FALSE(plan::IsLabelName("ABCDEFGHIJKLMNOPQ"));
  EXPECT_FALSE(plan::IsLabelName(""));
  EXPECT_TRUE(plan::IsLabelName("_start"));  // cc65's C names
  EXPECT_TRUE(plan::IsLabelName("__STARTUP__"));
  EXPECT_FALSE(plan::IsLabelName("2nd"));
  EXPECT_FALSE(plan::IsLabelName("a-b"));
  EXPECT_FALSE(plan::IsLabelName("a.b"));
  EXPECT_TRUE(plan::SameNameIgnoringCase("Start", "START"));
  EXPECT_FALSE(plan::SameNameIgnoringCase("Start", "STARTS"));
}

// Decodes each of the 256 opcodes at $2000, followed by $10 $30. The same two bytes serve as a
// branch offset of +16 and as the address $3010, low byte first.
TEST(Instruction, FlowsFollowTheOpcodeTable) {
  Memory memory{};
  for (int opcode = 0; opcode < 256; ++opcode) {
    SCOPED_TRACE(opcode);
    memory[0x2000] = static_cast<uint8_t>(opcode);
    memory[0x2001] = 0x10;
    memory[0x2002] = 0x30;
    const Instruction instruction = DecodeAt(memory, 0x2000);
    const cpu::OpcodeInfo& info = cpu::OpcodeTable[static_cast<std::size_t>(opcode)];
    // $7C must be invalid whatever the opcode table says of it. Nothing more is checked for
    // invalid opcodes.
    if (info.mnemonic == nullptr || opcode == 0x7C) {
      EXPECT_EQ(instruction.flow, cpu::Flow::Invalid);
      continue;
    }
    EXPECT_EQ(instruction.length, 1 + cpu::OperandByteCount(info.mode));
    const std::string mnemonic(info.mnemonic, 3);
    // The two JMPs share a mnemonic, so they are told apart by opcode. Whatever matches no earlier
    // row simply goes on to the next instruction.
    const cpu::Flow expected = mnemonic == "BRK"                       ? cpu::Flow::Break
                          : mnemonic == "JSR"                     ? cpu::Flow::Call
                          : mnemonic == "RTS" || mnemonic == "RTI" ? cpu::Flow::Return
                          : opcode == 0x6C                        ? cpu::Flow::IndirectJump
                          : opcode == 0x4C                        ? cpu::Flow::Jump
                          : info.mode == cpu::AddrMode::Relative       ? cpu::Flow::Branch
                                                                  : cpu::Flow::Next;
    EXPECT_EQ(instruction.flow, expected);
    if (expected == cpu::Flow::Branch) {
      // Offsets count from the end of the two-byte branch: $2000 + 2 + $10 = $2012.
      EXPECT_EQ(instruction.target, 0x2012);
    }
    if (expected == cpu::Flow::Jump || expected == cpu::Flow::Call) {
      EXPECT_EQ(instruction.target, 0x3010);
    }
  }
  memory[0xFFFF] = 0x20;  // JSR with no room for its operand
  EXPECT_FALSE(FitsInMemory(DecodeAt(memory, 0xFFFF), 0xFFFF));
  memory[0x2080] = 0xD0;  // BNE back
  memory[0x2081] = 0x80;
  // The offset $80 is -128, so the target is $2082 - $80 = $2002.
  EXPECT_EQ(DecodeAt(memory, 0x2080).target, 0x2002);
}

}  // namespace
}  // namespace trace
