#include "cpu/OpcodeTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <set>
#include <string>
#include <string_view>

namespace {

bool Defined(std::size_t opcode) { return OpcodeTable[opcode].mnemonic != nullptr; }

std::set<std::size_t> OpcodesWithMode(AddrMode mode) {
  std::set<std::size_t> opcodes;
  for (std::size_t opcode = 0; opcode < OpcodeTable.size(); ++opcode) {
    if (Defined(opcode) && OpcodeTable[opcode].mode == mode) opcodes.insert(opcode);
  }
  return opcodes;
}

TEST(OpcodeTable, Holds151DocumentedOpcodesSkwAnd104Undefined) {
  int defined = 0;
  for (std::size_t opcode = 0; opcode < OpcodeTable.size(); ++opcode) defined += Defined(opcode) ? 1 : 0;
  EXPECT_EQ(defined, 151 + 1);
  EXPECT_EQ(static_cast<int>(OpcodeTable.size()) - defined, 104);
}

TEST(OpcodeTable, UndefinedOpcodesAreOneByteReadsWithoutMnemonic) {
  for (std::size_t opcode : {0x89, 0x9C, 0x9E}) EXPECT_FALSE(Defined(opcode)) << std::hex << opcode;
  for (std::size_t opcode = 0; opcode < OpcodeTable.size(); ++opcode) {
    const std::size_t lowNibble = opcode & 0x0F;
    if (lowNibble == 0x3 || lowNibble == 0x7 || lowNibble == 0xB || lowNibble == 0xF) {
      EXPECT_FALSE(Defined(opcode)) << std::hex << opcode;
    }
    if (Defined(opcode)) continue;
    EXPECT_EQ(OpcodeTable[opcode].mode, AddrMode::Implied) << std::hex << opcode;
    EXPECT_EQ(OpcodeTable[opcode].reads, 1) << std::hex << opcode;
  }
}

TEST(OpcodeTable, SkwAt7CIsImmediateOfTwoBytes) {
  EXPECT_STREQ(OpcodeTable[0x7C].mnemonic, "SKW");
  EXPECT_EQ(OpcodeTable[0x7C].mode, AddrMode::Immediate);
  EXPECT_EQ(OperandByteCount(OpcodeTable[0x7C].mode), 1);
  EXPECT_EQ(OpcodeTable[0x7C].reads, 1);
}

TEST(OpcodeTable, OnlyTheThirteenStoresWrite) {
  const std::set<std::size_t> stores = {0x81, 0x84, 0x85, 0x86, 0x8C, 0x8D, 0x8E,
                                        0x91, 0x94, 0x95, 0x96, 0x99, 0x9D};
  std::set<std::size_t> writing;
  for (std::size_t opcode = 0; opcode < OpcodeTable.size(); ++opcode) {
    const int32_t reads = OpcodeTable[opcode].reads;
    EXPECT_TRUE(reads == 0 || reads == 1) << std::hex << opcode;
    if (reads == 0) writing.insert(opcode);
    // Every row of STA, STX and STY is a store, and nothing else is.
    const std::string_view mnemonic = Defined(opcode) ? OpcodeTable[opcode].mnemonic : "";
    EXPECT_EQ(reads == 0, mnemonic == "STA" || mnemonic == "STX" || mnemonic == "STY") << std::hex << opcode;
  }
  EXPECT_EQ(writing, stores);
}

TEST(OpcodeTable, UsesExactlyTheFiftySevenMnemonics) {
  const std::set<std::string> expected = {
      "ADC", "AND", "ASL", "BCC", "BCS", "BEQ", "BIT", "BMI", "BNE", "BPL", "BRK", "BVC",
      "BVS", "CLC", "CLD", "CLI", "CLV", "CMP", "CPX", "CPY", "DEC", "DEX", "DEY", "EOR",
      "INC", "INX", "INY", "JMP", "JSR", "LDA", "LDX", "LDY", "LSR", "NOP", "ORA", "PHA",
      "PHP", "PLA", "PLP", "ROL", "ROR", "RTI", "RTS", "SBC", "SEC", "SED", "SEI", "STA",
      "STX", "STY", "TAX", "TAY", "TSX", "TXA", "TXS", "TYA", "SKW"};
  ASSERT_EQ(expected.size(), 57u);
  std::set<std::string> used;
  for (const OpcodeInfo& info : OpcodeTable) {
    if (info.mnemonic == nullptr) continue;
    const std::string mnemonic = info.mnemonic;
    EXPECT_EQ(mnemonic.size(), 3u) << mnemonic;
    for (char c : mnemonic) EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c))) << mnemonic;
    used.insert(mnemonic);
  }
  EXPECT_EQ(used, expected);
}

TEST(OpcodeTable, SpecialModesBelongToTheirFewOpcodes) {
  EXPECT_EQ(OpcodesWithMode(AddrMode::Accumulator), (std::set<std::size_t>{0x0A, 0x2A, 0x4A, 0x6A}));
  EXPECT_EQ(OpcodesWithMode(AddrMode::Relative),
            (std::set<std::size_t>{0x10, 0x30, 0x50, 0x70, 0x90, 0xB0, 0xD0, 0xF0}));
  EXPECT_EQ(OpcodesWithMode(AddrMode::Indirect), (std::set<std::size_t>{0x6C}));
  EXPECT_EQ(OpcodesWithMode(AddrMode::ZeroPageY), (std::set<std::size_t>{0x96, 0xB6}));
  EXPECT_TRUE(OpcodesWithMode(AddrMode::DataBytes).empty());
}

TEST(OpcodeTable, OperandByteCountFollowsTheMode) {
  const struct {
    AddrMode mode;
    int bytes;
  } cases[] = {
      {AddrMode::Implied, 0},   {AddrMode::Indirect, 2},  {AddrMode::Relative, 1},  {AddrMode::DataBytes, 0},
      {AddrMode::Immediate, 1}, {AddrMode::ZeroPage, 1},  {AddrMode::ZeroPageX, 1}, {AddrMode::ZeroPageY, 1},
      {AddrMode::Absolute, 2},  {AddrMode::AbsoluteX, 2}, {AddrMode::AbsoluteY, 2}, {AddrMode::IndirectX, 1},
      {AddrMode::IndirectY, 1}, {AddrMode::Accumulator, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(OperandByteCount(c.mode), c.bytes) << static_cast<int>(c.mode);
}

}  // namespace
