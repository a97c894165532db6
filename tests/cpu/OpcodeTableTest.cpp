#include "cpu/OpcodeTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <map>
#include <utility>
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

// The documented NMOS 6502 instructions as the data sheets lay them out: one
// mnemonic a line, its opcode in each addressing mode, none where it has no
// such mode. The last column holds the one mode of implied, accumulator,
// relative and indirect instructions.
constexpr int no = -1;

struct MnemonicRow {
  const char* mnemonic;
  int immediate, zeroPage, zeroPageX, zeroPageY, absolute, absoluteX, absoluteY, indirectX, indirectY;
  int other;
  AddrMode otherMode;
};

constexpr AddrMode imp = AddrMode::Implied;
constexpr AddrMode acc = AddrMode::Accumulator;
constexpr AddrMode rel = AddrMode::Relative;
constexpr AddrMode ind = AddrMode::Indirect;

// clang-format off
constexpr MnemonicRow documented[] = {
    //       #     zp    zp,X  zp,Y  abs   abs,X abs,Y (zp,X) (zp),Y other
    {"ADC", 0x69, 0x65, 0x75, no,   0x6D, 0x7D, 0x79, 0x61, 0x71, no,   imp},
    {"AND", 0x29, 0x25, 0x35, no,   0x2D, 0x3D, 0x39, 0x21, 0x31, no,   imp},
    {"ASL", no,   0x06, 0x16, no,   0x0E, 0x1E, no,   no,   no,   0x0A, acc},
    {"BCC", no,   no,   no,   no,   no,   no,   no,   no,   no,   0x90, rel},
    {"BCS", no,   no,   no,   no,   no,   no,   no,   no,   no,   0xB0, rel},
    {"BEQ", no,   no,   no,   no,   no,   no,   no,   no,   no,   0xF0, rel},
    {"BIT", no,   0x24, no,   no,   0x2C, no,   no,   no,   no,   no,   imp},
    {"BMI", no,   no,   no,   no,   no,   no,   no,   no,   no,   0x30, rel},
    {"BNE", no,   no,   no,   no,   no,   no,   no,   no,   no,   0xD0, rel},
    {"BPL", no,   no,   no,   no,   no,   no,   no,   no,   no,   0x10, rel},
    {"BRK", no,   no,   no,   no,   no,   no,   no,   no,   no,   0x00, imp},
    {"BVC", no,   no,   no,   no,   no,   no,   no,   no,   no,   0x50, rel},
    {"BVS", no,   no,   no,   no,   no,   no,   no,   no,   no,   0x70, rel},
    {"CLC", no,   no,   no,   no,   no,   no,   no,   no,   no,   0x18, imp},
    {"CLD", no,   no,   no,   no,   no,   no,   no,   no,   no,   0xD8, imp},
    {"CLI", no,   no,   no,   no,   no,   no,   no,   no,   no,   0x58, imp},
    {"CLV", no,   no,   no,   no,   no,   no,   no,   no,   no,   0xB8, imp},
    {"CMP", 0xC9, 0xC5, 0xD5, no,   0xCD, 0xDD, 0xD9, 0xC1, 0xD1, no,   imp},
    {"CPX", 0xE0, 0xE4, no,   no,   0xEC, no,   no,   no,   no,   no,   imp},
    {"CPY", 0xC0, 0xC4, no,   no,   0xCC, no,   no,   no,   no,   no,   imp},
    {"DEC", no,   0xC6, 0xD6, no,   0xCE, 0xDE, no,   no,   no,   no,   imp},
    {"DEX", no,   no,   no,   no,   no,   no,   no,   no,   no,   0xCA, imp},
    {"DEY", no,   no,   no,   no,   no,   no,   no,   no,   no,   0x88, imp},
    {"EOR", 0x49, 0x45, 0x55, no,   0x4D, 0x5D, 0x59, 0x41, 0x51, no,   imp},
    {"INC", no,   0xE6, 0xF6, no,   0xEE, 0xFE, no,   no,   no,   no,   imp},
    {"INX", no,   no,   no,   no,   no,   no,   no,   no,   no,   0xE8, imp},
    {"INY", no,   no,   no,   no,   no,   no,   no,   no,   no,   0xC8, imp},
    {"JMP", no,   no,   no,   no,   0x4C, no,   no,   no,   no,   0x6C, ind},
    {"JSR", no,   no,   no,   no,   0x20, no,   no,   no,   no,   no,   imp},
    {"LDA", 0xA9, 0xA5, 0xB5, no,   0xAD, 0xBD, 0xB9, 0xA1, 0xB1, no,   imp},
    {"LDX", 0xA2, 0xA6, no,   0xB6, 0xAE, no,   0xBE, no,   no,   no,   imp},
    {"LDY", 0xA0, 0xA4, 0xB4, no,   0xAC, 0xBC, no,   no,   no,   no,   imp},
    {"LSR", no,   0x46, 0x56, no,   0x4E, 0x5E, no,   no,   no,   0x4A, acc},
    {"NOP", no,   no,   no,   no,   no,   no,   no,   no,   no,   0xEA, imp},
    {"ORA", 0x09, 0x05, 0x15, no,   0x0D, 0x1D, 0x19, 0x01, 0x11, no,   imp},
    {"PHA", no,   no,   no,   no,   no,   no,   no,   no,   no,   0x48, imp},
    {"PHP", no,   no,   no,   no,   no,   no,   no,   no,   no,   0x08, imp},
    {"PLA", no,   no,   no,   no,   no,   no,   no,   no,   no,   0x68, imp},
    {"PLP", no,   no,   no,   no,   no,   no,   no,   no,   no,   0x28, imp},
    {"ROL", no,   0x26, 0x36, no,   0x2E, 0x3E, no,   no,   no,   0x2A, acc},
    {"ROR", no,   0x66, 0x76, no,   0x6E, 0x7E, no,   no,   no,   0x6A, acc},
    {"RTI", no,   no,   no,   no,   no,   no,   no,   no,   no,   0x40, imp},
    {"RTS", no,   no,   no,   no,   no,   no,   no,   no,   no,   0x60, imp},
    {"SBC", 0xE9, 0xE5, 0xF5, no,   0xED, 0xFD, 0xF9, 0xE1, 0xF1, no,   imp},
    {"SEC", no,   no,   no,   no,   no,   no,   no,   no,   no,   0x38, imp},
    {"SED", no,   no,   no,   no,   no,   no,   no,   no,   no,   0xF8, imp},
    {"SEI", no,   no,   no,   no,   no,   no,   no,   no,   no,   0x78, imp},
    {"STA", no,   0x85, 0x95, no,   0x8D, 0x9D, 0x99, 0x81, 0x91, no,   imp},
    {"STX", no,   0x86, no,   0x96, 0x8E, no,   no,   no,   no,   no,   imp},
    {"STY", no,   0x84, 0x94, no,   0x8C, no,   no,   no,   no,   no,   imp},
    {"TAX", no,   no,   no,   no,   no,   no,   no,   no,   no,   0xAA, imp},
    {"TAY", no,   no,   no,   no,   no,   no,   no,   no,   no,   0xA8, imp},
    {"TSX", no,   no,   no,   no,   no,   no,   no,   no,   no,   0xBA, imp},
    {"TXA", no,   no,   no,   no,   no,   no,   no,   no,   no,   0x8A, imp},
    {"TXS", no,   no,   no,   no,   no,   no,   no,   no,   no,   0x9A, imp},
    {"TYA", no,   no,   no,   no,   no,   no,   no,   no,   no,   0x98, imp},
};
// clang-format on

struct Expected {
  std::string mnemonic;
  AddrMode mode;
};

// Opcode to mnemonic and mode, from the rows above.
std::map<std::size_t, Expected> DocumentedOpcodes() {
  std::map<std::size_t, Expected> opcodes;
  for (const MnemonicRow& row : documented) {
    const std::pair<int, AddrMode> cells[] = {
        {row.immediate, AddrMode::Immediate}, {row.zeroPage, AddrMode::ZeroPage},
        {row.zeroPageX, AddrMode::ZeroPageX}, {row.zeroPageY, AddrMode::ZeroPageY},
        {row.absolute, AddrMode::Absolute},   {row.absoluteX, AddrMode::AbsoluteX},
        {row.absoluteY, AddrMode::AbsoluteY}, {row.indirectX, AddrMode::IndirectX},
        {row.indirectY, AddrMode::IndirectY}, {row.other, row.otherMode},
    };
    for (const auto& [opcode, mode] : cells) {
      if (opcode == no) continue;
      EXPECT_TRUE(opcodes.emplace(static_cast<std::size_t>(opcode), Expected{row.mnemonic, mode}).second)
          << "opcode written twice: " << std::hex << opcode;
    }
  }
  return opcodes;
}

TEST(OpcodeTable, EveryDocumentedOpcodeHasItsMnemonicAndModeAndNoOtherIsDefined) {
  const std::map<std::size_t, Expected> expected = DocumentedOpcodes();
  ASSERT_EQ(expected.size(), 151u);
  for (std::size_t opcode = 0; opcode < OpcodeTable.size(); ++opcode) {
    SCOPED_TRACE(testing::Message() << "opcode $" << std::hex << std::uppercase << opcode);
    const OpcodeInfo& info = OpcodeTable[opcode];
    const auto row = expected.find(opcode);
    // SKW is this program's own row, tested below.
    if (row == expected.end()) {
      if (opcode != 0x7C) {
        EXPECT_EQ(info.mnemonic, nullptr);
      }
      continue;
    }
    ASSERT_NE(info.mnemonic, nullptr);
    EXPECT_EQ(info.mnemonic, row->second.mnemonic);
    EXPECT_EQ(static_cast<int>(info.mode), static_cast<int>(row->second.mode));
  }
}

TEST(OpcodeTable, Holds151DocumentedOpcodesSkwAnd104Undefined) {
  int defined = 0;
  for (std::size_t opcode = 0; opcode < OpcodeTable.size(); ++opcode) defined += Defined(opcode) ? 1 : 0;
  EXPECT_EQ(defined, 151 + 1);
  EXPECT_EQ(static_cast<int>(OpcodeTable.size()) - defined, 104);
}

TEST(OpcodeTable, UndefinedOpcodesAreOneByteWithoutMnemonicThatNothingRunsThrough) {
  for (std::size_t opcode : {0x89, 0x9C, 0x9E}) EXPECT_FALSE(Defined(opcode)) << std::hex << opcode;
  for (std::size_t opcode = 0; opcode < OpcodeTable.size(); ++opcode) {
    const std::size_t lowNibble = opcode & 0x0F;
    if (lowNibble == 0x3 || lowNibble == 0x7 || lowNibble == 0xB || lowNibble == 0xF) {
      EXPECT_FALSE(Defined(opcode)) << std::hex << opcode;
    }
    if (Defined(opcode)) continue;
    const OpcodeInfo& info = OpcodeTable[opcode];
    EXPECT_EQ(info.mode, AddrMode::Implied) << std::hex << opcode;
    EXPECT_EQ(info.length, 1) << std::hex << opcode;
    EXPECT_EQ(info.flow, Flow::Invalid) << std::hex << opcode;
    EXPECT_EQ(info.access, Access::None) << std::hex << opcode;
    // What an undefined opcode does to the registers is not known.
    EXPECT_EQ(info.registerUse, Register::Changed) << std::hex << opcode;
  }
}

TEST(OpcodeTable, SkwAt7CIsImmediateOfTwoBytes) {
  EXPECT_STREQ(OpcodeTable[0x7C].mnemonic, "SKW");
  EXPECT_EQ(OpcodeTable[0x7C].mode, AddrMode::Immediate);
  EXPECT_EQ(OperandByteCount(OpcodeTable[0x7C].mode), 1);
  EXPECT_EQ(OpcodeTable[0x7C].length, 2);
  EXPECT_EQ(OpcodeTable[0x7C].access, Access::Read);
  // The listing shows it; code does not run through it.
  EXPECT_EQ(OpcodeTable[0x7C].flow, Flow::Invalid);
}

TEST(OpcodeTable, OnlyTheThirteenStoresWrite) {
  const std::set<std::size_t> stores = {0x81, 0x84, 0x85, 0x86, 0x8C, 0x8D, 0x8E,
                                        0x91, 0x94, 0x95, 0x96, 0x99, 0x9D};
  std::set<std::size_t> writing;
  for (std::size_t opcode = 0; opcode < OpcodeTable.size(); ++opcode) {
    const bool writes = OpcodeTable[opcode].access == Access::Write;
    if (writes) writing.insert(opcode);
    // Every row of STA, STX and STY is a store, and nothing else is.
    const std::string_view mnemonic = Defined(opcode) ? OpcodeTable[opcode].mnemonic : "";
    EXPECT_EQ(writes, mnemonic == "STA" || mnemonic == "STX" || mnemonic == "STY") << std::hex << opcode;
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

TEST(OpcodeTable, LengthIsTheOpcodeAndTheOperandBytesOfItsMode) {
  for (std::size_t opcode = 0; opcode < OpcodeTable.size(); ++opcode) {
    const OpcodeInfo& info = OpcodeTable[opcode];
    EXPECT_EQ(info.length, 1 + OperandByteCount(info.mode)) << std::hex << opcode;
  }
}

// Flow, access and register belong to the instruction, not to its mode: the
// same in every mode of a mnemonic, but for the shifts and rotates of A, which
// change A and touch no memory, and JMP, tested below.
TEST(OpcodeTable, FactsAreTheSameInEveryModeOfAMnemonic) {
  std::map<std::string_view, std::size_t> firstOpcode;
  for (std::size_t opcode = 0; opcode < OpcodeTable.size(); ++opcode) {
    const OpcodeInfo& info = OpcodeTable[opcode];
    if (!Defined(opcode) || info.mode == AddrMode::Accumulator) continue;
    const std::string_view mnemonic = info.mnemonic;
    if (mnemonic == "JMP") continue;
    const auto [first, inserted] = firstOpcode.emplace(mnemonic, opcode);
    if (inserted) continue;
    SCOPED_TRACE(testing::Message() << mnemonic << " at $" << std::hex << std::uppercase << opcode);
    const OpcodeInfo& other = OpcodeTable[first->second];
    EXPECT_EQ(info.flow, other.flow);
    EXPECT_EQ(info.access, other.access);
    EXPECT_EQ(info.registerUse, other.registerUse);
  }
}

TEST(OpcodeTable, FlowOfJumpsCallsReturnsBreakAndBranches) {
  const std::map<std::size_t, Flow> redirecting = {
      {opcodeBrk, Flow::Break}, {opcodeJsr, Flow::Call},   {opcodeJmp, Flow::Jump},
      {opcodeRts, Flow::Return}, {opcodeRti, Flow::Return}, {opcodeJmpIndirect, Flow::IndirectJump},
  };
  EXPECT_STREQ(OpcodeTable[opcodeJmpIndirect].mnemonic, "JMP");
  EXPECT_EQ(OpcodeTable[opcodeJmpIndirect].mode, AddrMode::Indirect);
  for (std::size_t opcode = 0; opcode < OpcodeTable.size(); ++opcode) {
    SCOPED_TRACE(testing::Message() << "opcode $" << std::hex << std::uppercase << opcode);
    const OpcodeInfo& info = OpcodeTable[opcode];
    if (!Defined(opcode) || opcode == opcodeSkw) {
      EXPECT_EQ(info.flow, Flow::Invalid);
    } else if (const auto row = redirecting.find(opcode); row != redirecting.end()) {
      EXPECT_EQ(info.flow, row->second);
    } else {
      // Every relative operand is a branch's, and every other instruction runs on.
      EXPECT_EQ(info.flow, info.mode == AddrMode::Relative ? Flow::Branch : Flow::Next);
    }
  }
}

// An instruction without an operand, a branch, JSR and JMP to an address
// touch no memory through it; every other operand is read (an immediate byte
// too), written or changed in place.
TEST(OpcodeTable, AccessFollowsTheOperand) {
  for (std::size_t opcode = 0; opcode < OpcodeTable.size(); ++opcode) {
    if (!Defined(opcode)) continue;
    SCOPED_TRACE(testing::Message() << "opcode $" << std::hex << std::uppercase << opcode);
    const OpcodeInfo& info = OpcodeTable[opcode];
    const bool noOperand =
        info.mode == AddrMode::Implied || info.mode == AddrMode::Accumulator || info.mode == AddrMode::Relative;
    EXPECT_EQ(info.access == Access::None, noOperand || opcode == opcodeJsr || opcode == opcodeJmp);
  }
  EXPECT_EQ(OpcodeTable[opcodeJmpIndirect].access, Access::Read);
}

TEST(OpcodeTable, ReadModifyWriteIsAShiftRotateIncOrDecOfMemory) {
  const std::set<std::string_view> inPlace = {"ASL", "LSR", "ROL", "ROR", "INC", "DEC"};
  int count = 0;
  for (std::size_t opcode = 0; opcode < OpcodeTable.size(); ++opcode) {
    if (!Defined(opcode)) continue;
    const OpcodeInfo& info = OpcodeTable[opcode];
    const bool changesMemory = inPlace.contains(info.mnemonic) && info.mode != AddrMode::Accumulator;
    EXPECT_EQ(info.access == Access::ReadModifyWrite, changesMemory) << std::hex << opcode;
    count += changesMemory ? 1 : 0;
  }
  // Zero page, zero page,X, absolute and absolute,X of each.
  EXPECT_EQ(count, 6 * 4);
}

// LDA reads into A and STA writes it, and so on for X and Y; no other
// instruction names a register.
TEST(OpcodeTable, LoadsAndStoresNameTheirRegister) {
  const std::map<char, Register> byLetter = {{'A', Register::A}, {'X', Register::X}, {'Y', Register::Y}};
  for (std::size_t opcode = 0; opcode < OpcodeTable.size(); ++opcode) {
    SCOPED_TRACE(testing::Message() << "opcode $" << std::hex << std::uppercase << opcode);
    const OpcodeInfo& info = OpcodeTable[opcode];
    const std::string_view mnemonic = Defined(opcode) ? info.mnemonic : "";
    const bool load = mnemonic.starts_with("LD");
    const bool store = mnemonic.starts_with("ST");
    if (load || store) {
      EXPECT_EQ(info.registerUse, byLetter.at(mnemonic[2]));
      EXPECT_EQ(info.access, load ? Access::Read : Access::Write);
    } else {
      EXPECT_TRUE(info.registerUse == Register::Kept || info.registerUse == Register::Changed);
    }
  }
}

// Besides the loads, the instructions that change A, X, Y or the stack
// pointer: arithmetic and logic into A, the shifts and rotates of A, counting
// and moving between registers, and everything that pushes or pulls.
TEST(OpcodeTable, ChangedRegistersAreThoseOfArithmeticMovesAndTheStack) {
  const std::set<std::string_view> changing = {
      "ADC", "AND", "EOR", "ORA", "SBC", "INX", "INY", "DEX", "DEY", "TAX", "TAY", "TXA",
      "TYA", "TSX", "TXS", "PHA", "PHP", "PLA", "PLP", "JSR", "RTS", "RTI", "BRK"};
  for (std::size_t opcode = 0; opcode < OpcodeTable.size(); ++opcode) {
    const OpcodeInfo& info = OpcodeTable[opcode];
    if (!Defined(opcode) || info.registerUse == Register::A || info.registerUse == Register::X ||
        info.registerUse == Register::Y)
      continue;
    const bool changes = changing.contains(info.mnemonic) || info.mode == AddrMode::Accumulator;
    EXPECT_EQ(info.registerUse, changes ? Register::Changed : Register::Kept) << info.mnemonic << std::hex << opcode;
  }
}

// What may stand between a load and a store with the loaded value still
// known, at the least: NOP and the instructions that set or clear a flag
// read nothing, change no register and run on; nothing else does all three.
TEST(OpcodeTable, OnlyNopAndTheFlagInstructionsReadAndChangeNothing) {
  std::set<std::string> quiet;
  for (std::size_t opcode = 0; opcode < OpcodeTable.size(); ++opcode) {
    const OpcodeInfo& info = OpcodeTable[opcode];
    if (info.registerUse == Register::Kept && info.access == Access::None && info.flow == Flow::Next)
      quiet.insert(info.mnemonic);
  }
  EXPECT_EQ(quiet, (std::set<std::string>{"CLC", "CLD", "CLI", "CLV", "NOP", "SEC", "SED", "SEI"}));
}

}  // namespace
