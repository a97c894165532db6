/*
 * Pins down the 256 rows of cpu::OpcodeTable, indexed by opcode byte, from two directions.
 * DocumentedOpcodes flattens a hand-written table of instructions into a map that fixes each row's
 * mnemonic and mode; the later tests then check length, flow, access and register use by rules
 * drawn from that mnemonic and mode. A null mnemonic marks an undefined row, and SKW at $7C is
 * defined but undocumented, so many loops single out one or the other. The tests share only
 * constant data and can run in any order, but some rules are complete only together with a
 * neighbouring test.
 */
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

// A null mnemonic is the one mark of an undefined row. The index is not checked, so callers stay
// below OpcodeTable.size().
bool Defined(std::size_t opcode) { return cpu::OpcodeTable[opcode].mnemonic != nullptr; }

// Collects the opcodes of one mode in a sorted set, so a test can compare it with a literal set
// and catch both a missing and an extra opcode.
std::set<std::size_t> OpcodesWithMode(cpu::AddrMode mode) {
  std::set<std::size_t> opcodes;
  for (std::size_t opcode = 0; opcode < cpu::OpcodeTable.size(); ++opcode) {
    // Undefined rows carry the mode Implied as well, so without the Defined test a query for
    // Implied would also return the 104 opcodes that have no instruction.
    if (Defined(opcode) && cpu::OpcodeTable[opcode].mode == mode) opcodes.insert(opcode);
  }
  return opcodes;
}

// The documented NMOS 6502 instructions as the data sheets lay them out: one
// mnemonic a line, its opcode in each addressing mode, none where it has no
// such mode. The last column holds the one mode of implied, accumulator,
// relative and indirect instructions.
constexpr int no = -1;

// One line of the table below. Nine columns have a mode fixed by their position; the tenth, other,
// takes its mode from otherMode. A mnemonic can therefore have just one mode outside the nine: ASL
// has $0A with Accumulator, JMP has $6C with Indirect.
struct MnemonicRow {
  const char* mnemonic;
  // The rows are filled by position, so this order must match the column heading of the table and
  // the cells in DocumentedOpcodes. Two swapped fields would still compile and would give opcodes
  // the wrong mode.
  int immediate, zeroPage, zeroPageX, zeroPageY, absolute, absoluteX, absoluteY, indirectX, indirectY;
  int other;
  // Means something only where other holds an opcode. In rows such as ADC, where other is none,
  // the value is a filler, since that cell is skipped.
  cpu::AddrMode otherMode;
};

// Short names keep the columns of the table aligned. imp stands both for real implied instructions
// and as the filler in rows whose last opcode is none.
constexpr cpu::AddrMode imp = cpu::AddrMode::Implied;
constexpr cpu::AddrMode acc = cpu::AddrMode::Accumulator;
constexpr cpu::AddrMode rel = cpu::AddrMode::Relative;
constexpr cpu::AddrMode ind = cpu::AddrMode::Indirect;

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
  // A std::string, so that comparing it with the table's const char* compares the characters and
  // not two pointers.
  std::string mnemonic;
  cpu::AddrMode mode;
};

// Opcode to mnemonic and mode, from the rows above.
std::map<std::size_t, Expected> DocumentedOpcodes() {
  std::map<std::size_t, Expected> opcodes;
  // Turns each row into ten pairs of opcode and mode and keeps those that hold an opcode. The JMP
  // row, for example, yields $4C with Absolute and $6C with Indirect, and its other eight cells
  // yield nothing.
  for (const MnemonicRow& row : documented) {
    const std::pair<int, cpu::AddrMode> cells[] = {
        {row.immediate, cpu::AddrMode::Immediate}, {row.zeroPage, cpu::AddrMode::ZeroPage},
        {row.zeroPageX, cpu::AddrMode::ZeroPageX}, {row.zeroPageY, cpu::AddrMode::ZeroPageY},
        {row.absolute, cpu::AddrMode::Absolute},   {row.absoluteX, cpu::AddrMode::AbsoluteX},
        {row.absoluteY, cpu::AddrMode::AbsoluteY}, {row.indirectX, cpu::AddrMode::IndirectX},
        {row.indirectY, cpu::AddrMode::IndirectY}, {row.other, row.otherMode},
    };
    for (const auto& [opcode, mode] : cells) {
      // Must come before the cast below: -1 as a std::size_t would become a huge key, and the
      // second empty cell would be reported as a duplicate.
      if (opcode == no) continue;
      // emplace leaves an existing entry alone and returns false, so an opcode typed into two
      // cells fails here and names itself. EXPECT is used because an ASSERT can't return from a
      // function with a result; the map then also comes out one short for the size check in the
      // test.
      EXPECT_TRUE(opcodes.emplace(static_cast<std::size_t>(opcode), Expected{row.mnemonic, mode}).second)
          << "opcode written twice: " << std::hex << opcode;
    }
  }
  return opcodes;
}

// Walks all opcodes and not just the expected ones, so a row that is defined but should not be
// fails as well as one that is missing or wrong.
TEST(OpcodeTable, EveryDocumentedOpcodeHasItsMnemonicAndModeAndNoOtherIsDefined) {
  const std::map<std::size_t, Expected> expected = DocumentedOpcodes();
  // Guards the hand-written rows themselves: a line or cell left out there would otherwise show up
  // as a misleading failure of the opcode table. It stops the test, as the comparisons below mean
  // little against an incomplete map.
  ASSERT_EQ(expected.size(), 151u);
  for (std::size_t opcode = 0; opcode < cpu::OpcodeTable.size(); ++opcode) {
    SCOPED_TRACE(testing::Message() << "opcode $" << std::hex << std::uppercase << opcode);
    const cpu::OpcodeInfo& info = cpu::OpcodeTable[opcode];
    const auto row = expected.find(opcode);
    // SKW is this program's own row, tested below.
    if (row == expected.end()) {
      if (opcode != 0x7C) {
        EXPECT_EQ(info.mnemonic, nullptr);
      }
      continue;
    }
    // Has to stop the test on null, because the next line compares the pointer with a std::string,
    // which reads the characters behind it.
    ASSERT_NE(info.mnemonic, nullptr);
    EXPECT_EQ(info.mnemonic, row->second.mnemonic);
    // The casts make a failure print the two modes as numbers.
    EXPECT_EQ(static_cast<int>(info.mode), static_cast<int>(row->second.mode));
  }
}

// Counts by mnemonic alone: 151 documented rows and SKW make 152, and 256 - 152 leaves 104. Which
// opcodes these are is settled by the test above.
TEST(OpcodeTable, Holds151DocumentedOpcodesSkwAnd104Undefined) {
  int defined = 0;
  for (std::size_t opcode = 0; opcode < cpu::OpcodeTable.size(); ++opcode) defined += Defined(opcode) ? 1 : 0;
  EXPECT_EQ(defined, 151 + 1);
  EXPECT_EQ(static_cast<int>(cpu::OpcodeTable.size()) - defined, 104);
}

// Fixes the values an undefined row must hold, since other tests build on them: Implied has no
// operand bytes, which agrees with a length of 1, and Changed keeps such rows out of the set of
// instructions that leave everything alone.
TEST(OpcodeTable, UndefinedOpcodesAreOneByteWithoutMnemonicThatNothingRunsThrough) {
  // Samples with low nibbles 9, C and E, which the column check below does not reach.
  for (std::size_t opcode : {0x89, 0x9C, 0x9E}) EXPECT_FALSE(Defined(opcode)) << std::hex << opcode;
  for (std::size_t opcode = 0; opcode < cpu::OpcodeTable.size(); ++opcode) {
    const std::size_t lowNibble = opcode & 0x0F;
    // These four columns of the opcode matrix hold no documented instruction, which makes 4 * 16 =
    // 64 of the 104 undefined opcodes.
    if (lowNibble == 0x3 || lowNibble == 0x7 || lowNibble == 0xB || lowNibble == 0xF) {
      EXPECT_FALSE(Defined(opcode)) << std::hex << opcode;
    }
    if (Defined(opcode)) continue;
    const cpu::OpcodeInfo& info = cpu::OpcodeTable[opcode];
    EXPECT_EQ(info.mode, cpu::AddrMode::Implied) << std::hex << opcode;
    EXPECT_EQ(info.length, 1) << std::hex << opcode;
    EXPECT_EQ(info.flow, cpu::Flow::Invalid) << std::hex << opcode;
    EXPECT_EQ(info.access, cpu::Access::None) << std::hex << opcode;
    // What an undefined opcode does to the registers is not known.
    EXPECT_EQ(info.registerUse, cpu::Register::Changed) << std::hex << opcode;
  }
}

// SKW counts as defined, so the checks for undefined rows pass it by, and the documented table
// does not list it. Its whole row is therefore written out here, all but the register use, which
// later tests cover.
TEST(OpcodeTable, SkwAt7CIsImmediateOfTwoBytes) {
  EXPECT_STREQ(cpu::OpcodeTable[0x7C].mnemonic, "SKW");
  EXPECT_EQ(cpu::OpcodeTable[0x7C].mode, cpu::AddrMode::Immediate);
  // One operand byte and the opcode itself give the length of 2 expected on the next line.
  EXPECT_EQ(cpu::OperandByteCount(cpu::OpcodeTable[0x7C].mode), 1);
  EXPECT_EQ(cpu::OpcodeTable[0x7C].length, 2);
  EXPECT_EQ(cpu::OpcodeTable[0x7C].access, cpu::Access::Read);
  // The listing shows it; code does not run through it.
  EXPECT_EQ(cpu::OpcodeTable[0x7C].flow, cpu::Flow::Invalid);
}

// Checks the stores in two ways: by opcode against a written list, and by mnemonic for each row.
// The thirteen are seven forms of STA and three each of STX and STY. Instructions that change
// memory in place have Access::ReadModifyWrite and do not count here.
TEST(OpcodeTable, OnlyTheThirteenStoresWrite) {
  const std::set<std::size_t> stores = {0x81, 0x84, 0x85, 0x86, 0x8C, 0x8D, 0x8E,
                                        0x91, 0x94, 0x95, 0x96, 0x99, 0x9D};
  std::set<std::size_t> writing;
  for (std::size_t opcode = 0; opcode < cpu::OpcodeTable.size(); ++opcode) {
    const bool writes = cpu::OpcodeTable[opcode].access == cpu::Access::Write;
    if (writes) writing.insert(opcode);
    // Every row of STA, STX and STY is a store, and nothing else is.
    const std::string_view mnemonic = Defined(opcode) ? cpu::OpcodeTable[opcode].mnemonic : "";
    // Compares two truth values, so it fails for a store not marked Write and for anything else
    // that is. An undefined row has the empty mnemonic here and so must not write.
    EXPECT_EQ(writes, mnemonic == "STA" || mnemonic == "STX" || mnemonic == "STY") << std::hex << opcode;
  }
  EXPECT_EQ(writing, stores);
}

// The 56 documented mnemonics and SKW. Comparing sets finds a misspelled mnemonic from both sides:
// the wrong one is extra and, if no other row has the right one, that one is missing.
TEST(OpcodeTable, UsesExactlyTheFiftySevenMnemonics) {
  const std::set<std::string> expected = {
      "ADC", "AND", "ASL", "BCC", "BCS", "BEQ", "BIT", "BMI", "BNE", "BPL", "BRK", "BVC",
      "BVS", "CLC", "CLD", "CLI", "CLV", "CMP", "CPX", "CPY", "DEC", "DEX", "DEY", "EOR",
      "INC", "INX", "INY", "JMP", "JSR", "LDA", "LDX", "LDY", "LSR", "NOP", "ORA", "PHA",
      "PHP", "PLA", "PLP", "ROL", "ROR", "RTI", "RTS", "SBC", "SEC", "SED", "SEI", "STA",
      "STX", "STY", "TAX", "TAY", "TSX", "TXA", "TXS", "TYA", "SKW"};
  // A set drops repeated entries silently, so a mnemonic typed twice in the list above, in place
  // of another, shows up as a size below 57.
  ASSERT_EQ(expected.size(), 57u);
  std::set<std::string> used;
  for (const cpu::OpcodeInfo& info : cpu::OpcodeTable) {
    if (info.mnemonic == nullptr) continue;
    const std::string mnemonic = info.mnemonic;
    // Three characters are more than a matter of style: LoadsAndStoresNameTheirRegister reads the
    // third one as the register name.
    EXPECT_EQ(mnemonic.size(), 3u) << mnemonic;
    // std::isupper is undefined for negative values, and a plain char may be negative, hence the
    // cast.
    for (char c : mnemonic) EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c))) << mnemonic;
    used.insert(mnemonic);
  }
  EXPECT_EQ(used, expected);
}

// Lists the opcodes of the rare modes outright. $96 and $B6, the zero page,Y forms, are STX and
// LDX, whose index can't be X.
TEST(OpcodeTable, SpecialModesBelongToTheirFewOpcodes) {
  EXPECT_EQ(OpcodesWithMode(cpu::AddrMode::Accumulator), (std::set<std::size_t>{0x0A, 0x2A, 0x4A, 0x6A}));
  EXPECT_EQ(OpcodesWithMode(cpu::AddrMode::Relative),
            (std::set<std::size_t>{0x10, 0x30, 0x50, 0x70, 0x90, 0xB0, 0xD0, 0xF0}));
  EXPECT_EQ(OpcodesWithMode(cpu::AddrMode::Indirect), (std::set<std::size_t>{0x6C}));
  EXPECT_EQ(OpcodesWithMode(cpu::AddrMode::ZeroPageY), (std::set<std::size_t>{0x96, 0xB6}));
  // No instruction has the mode DataBytes, so a row that carries it is wrong.
  EXPECT_TRUE(OpcodesWithMode(cpu::AddrMode::DataBytes).empty());
}

// Calls OperandByteCount for modes written out by hand rather than taken from the rows, because
// DataBytes occurs in no row. A branch has 1 byte for its offset, while Indirect has 2 for the
// address of the pointer. A mode added to AddrMode needs its own entry here.
TEST(OpcodeTable, OperandByteCountFollowsTheMode) {
  const struct {
    cpu::AddrMode mode;
    int bytes;
  } cases[] = {
      {cpu::AddrMode::Implied, 0},   {cpu::AddrMode::Indirect, 2},    {cpu::AddrMode::Relative, 1},
      {cpu::AddrMode::DataBytes, 0}, {cpu::AddrMode::Immediate, 1},   {cpu::AddrMode::ZeroPage, 1},
      {cpu::AddrMode::ZeroPageX, 1}, {cpu::AddrMode::ZeroPageY, 1},   {cpu::AddrMode::Absolute, 2},
      {cpu::AddrMode::AbsoluteX, 2}, {cpu::AddrMode::AbsoluteY, 2},   {cpu::AddrMode::IndirectX, 1},
      {cpu::AddrMode::IndirectY, 1}, {cpu::AddrMode::Accumulator, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(cpu::OperandByteCount(c.mode), c.bytes) << static_cast<int>(c.mode);
}

// Covers undefined rows too, where 1 + 0 gives 1. For $6C, Indirect takes 2 operand bytes, so the
// length must be 3. The count itself is checked by the test above, so here only the agreement of
// the two fields matters.
TEST(OpcodeTable, LengthIsTheOpcodeAndTheOperandBytesOfItsMode) {
  for (std::size_t opcode = 0; opcode < cpu::OpcodeTable.size(); ++opcode) {
    const cpu::OpcodeInfo& info = cpu::OpcodeTable[opcode];
    EXPECT_EQ(info.length, 1 + cpu::OperandByteCount(info.mode)) << std::hex << opcode;
  }
}

// Flow, access and register belong to the instruction, not to its mode: the
// same in every mode of a mnemonic, but for the shifts and rotates of A, which
// change A and touch no memory, and JMP, tested below.
TEST(OpcodeTable, FactsAreTheSameInEveryModeOfAMnemonic) {
  // The lowest opcode seen for each mnemonic, whose row is the reference for the later ones.
  std::map<std::string_view, std::size_t> firstOpcode;
  for (std::size_t opcode = 0; opcode < cpu::OpcodeTable.size(); ++opcode) {
    const cpu::OpcodeInfo& info = cpu::OpcodeTable[opcode];
    if (!Defined(opcode) || info.mode == cpu::AddrMode::Accumulator) continue;
    const std::string_view mnemonic = info.mnemonic;
    // Its two forms differ by design: $4C is a Jump without memory access, $6C an IndirectJump
    // that reads its pointer.
    if (mnemonic == "JMP") continue;
    // emplace inserts on the first sight of a mnemonic, when there is nothing to compare yet, and
    // otherwise returns the earlier entry. BIT at $24 is stored, and BIT at $2C is then compared
    // with the row of $24. This shows that the rows agree, not that their values are right; the
    // tests below see to that.
    const auto [first, inserted] = firstOpcode.emplace(mnemonic, opcode);
    if (inserted) continue;
    SCOPED_TRACE(testing::Message() << mnemonic << " at $" << std::hex << std::uppercase << opcode);
    const cpu::OpcodeInfo& other = cpu::OpcodeTable[first->second];
    EXPECT_EQ(info.flow, other.flow);
    EXPECT_EQ(info.access, other.access);
    EXPECT_EQ(info.registerUse, other.registerUse);
  }
}

// Gives every row one expected flow: Invalid for undefined opcodes and SKW, the listed value for
// the six opcodes below, Branch for relative operands and Next for the rest.
TEST(OpcodeTable, FlowOfJumpsCallsReturnsBreakAndBranches) {
  const std::map<std::size_t, cpu::Flow> redirecting = {
      {cpu::opcodeBrk, cpu::Flow::Break},  {cpu::opcodeJsr, cpu::Flow::Call},
      {cpu::opcodeJmp, cpu::Flow::Jump},   {cpu::opcodeRts, cpu::Flow::Return},
      {cpu::opcodeRti, cpu::Flow::Return}, {cpu::opcodeJmpIndirect, cpu::Flow::IndirectJump},
  };
  // Makes sure that the named constant points at the indirect form before its flow is checked
  // through the map.
  EXPECT_STREQ(cpu::OpcodeTable[cpu::opcodeJmpIndirect].mnemonic, "JMP");
  EXPECT_EQ(cpu::OpcodeTable[cpu::opcodeJmpIndirect].mode, cpu::AddrMode::Indirect);
  for (std::size_t opcode = 0; opcode < cpu::OpcodeTable.size(); ++opcode) {
    SCOPED_TRACE(testing::Message() << "opcode $" << std::hex << std::uppercase << opcode);
    const cpu::OpcodeInfo& info = cpu::OpcodeTable[opcode];
    // SKW has to be caught here: it is defined and Immediate, so the last case would expect it to
    // run on to the next instruction.
    if (!Defined(opcode) || opcode == cpu::opcodeSkw) {
      EXPECT_EQ(info.flow, cpu::Flow::Invalid);
    } else if (const auto row = redirecting.find(opcode); row != redirecting.end()) {
      EXPECT_EQ(info.flow, row->second);
    } else {
      // Every relative operand is a branch's, and every other instruction runs on.
      EXPECT_EQ(info.flow, info.mode == cpu::AddrMode::Relative ? cpu::Flow::Branch : cpu::Flow::Next);
    }
  }
}

// An instruction without an operand, a branch, JSR and JMP to an address
// touch no memory through it; every other operand is read (an immediate byte
// too), written or changed in place.
TEST(OpcodeTable, AccessFollowsTheOperand) {
  for (std::size_t opcode = 0; opcode < cpu::OpcodeTable.size(); ++opcode) {
    if (!Defined(opcode)) continue;
    SCOPED_TRACE(testing::Message() << "opcode $" << std::hex << std::uppercase << opcode);
    const cpu::OpcodeInfo& info = cpu::OpcodeTable[opcode];
    const bool noOperand = info.mode == cpu::AddrMode::Implied || info.mode == cpu::AddrMode::Accumulator ||
                           info.mode == cpu::AddrMode::Relative;
    // An equality of two conditions, so it also fails for a row that has an operand but claims no
    // access. JSR and JMP to an address need naming because their mode, Absolute, stands for a
    // memory access in other instructions. Only None against the rest is decided here; the tests
    // of stores and of read-modify-write separate the kinds.
    EXPECT_EQ(info.access == cpu::Access::None, noOperand || opcode == cpu::opcodeJsr || opcode == cpu::opcodeJmp);
  }
  EXPECT_EQ(cpu::OpcodeTable[cpu::opcodeJmpIndirect].access, cpu::Access::Read);
}

// The same mnemonic can fall on either side: ASL at $06 changes memory, while ASL at $0A works on
// A and has no access.
TEST(OpcodeTable, ReadModifyWriteIsAShiftRotateIncOrDecOfMemory) {
  const std::set<std::string_view> inPlace = {"ASL", "LSR", "ROL", "ROR", "INC", "DEC"};
  int count = 0;
  for (std::size_t opcode = 0; opcode < cpu::OpcodeTable.size(); ++opcode) {
    if (!Defined(opcode)) continue;
    const cpu::OpcodeInfo& info = cpu::OpcodeTable[opcode];
    const bool changesMemory = inPlace.contains(info.mnemonic) && info.mode != cpu::AddrMode::Accumulator;
    EXPECT_EQ(info.access == cpu::Access::ReadModifyWrite, changesMemory) << std::hex << opcode;
    count += changesMemory ? 1 : 0;
  }
  // Zero page, zero page,X, absolute and absolute,X of each.
  EXPECT_EQ(count, 6 * 4);
}

// LDA reads into A and STA writes it, and so on for X and Y; no other
// instruction names a register.
TEST(OpcodeTable, LoadsAndStoresNameTheirRegister) {
  const std::map<char, cpu::Register> byLetter = {
      {'A', cpu::Register::A}, {'X', cpu::Register::X}, {'Y', cpu::Register::Y}};
  for (std::size_t opcode = 0; opcode < cpu::OpcodeTable.size(); ++opcode) {
    SCOPED_TRACE(testing::Message() << "opcode $" << std::hex << std::uppercase << opcode);
    const cpu::OpcodeInfo& info = cpu::OpcodeTable[opcode];
    // The empty string stands in for a null mnemonic. It is neither a load nor a store, so
    // undefined rows go to the second case, where Changed is accepted.
    const std::string_view mnemonic = Defined(opcode) ? info.mnemonic : "";
    // Among the 57 mnemonics, LD begins only LDA, LDX and LDY, and ST only STA, STX and STY, so
    // two letters are enough to tell them.
    const bool load = mnemonic.starts_with("LD");
    const bool store = mnemonic.starts_with("ST");
    if (load || store) {
      // The third letter is the register: LDX at $B6 gives 'X' and must have Register::X with
      // Access::Read.
      EXPECT_EQ(info.registerUse, byLetter.at(mnemonic[2]));
      EXPECT_EQ(info.access, load ? cpu::Access::Read : cpu::Access::Write);
    } else {
      // Rules out only that another instruction names A, X or Y. Which of the two values is right
      // is decided by the next test.
      EXPECT_TRUE(info.registerUse == cpu::Register::Kept || info.registerUse == cpu::Register::Changed);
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
  for (std::size_t opcode = 0; opcode < cpu::OpcodeTable.size(); ++opcode) {
    const cpu::OpcodeInfo& info = cpu::OpcodeTable[opcode];
    // Rows that name a register are the loads and stores, settled by the test above, which also
    // fails if any other row names one.
    if (!Defined(opcode) || info.registerUse == cpu::Register::A || info.registerUse == cpu::Register::X ||
        info.registerUse == cpu::Register::Y)
      continue;
    // The accumulator mode covers ASL, LSR, ROL and ROR, whose memory forms leave the registers
    // alone: $0A must be Changed, $06 Kept. Flags don't count as registers here, so CMP must be
    // Kept.
    const bool changes = changing.contains(info.mnemonic) || info.mode == cpu::AddrMode::Accumulator;
    EXPECT_EQ(info.registerUse, changes ? cpu::Register::Changed : cpu::Register::Kept)
        << info.mnemonic << std::hex << opcode;
  }
}

// What may stand between a load and a store with the loaded value still
// known, at the least: NOP and the instructions that set or clear a flag
// read nothing, change no register and run on; nothing else does all three.
TEST(OpcodeTable, OnlyNopAndTheFlagInstructionsReadAndChangeNothing) {
  std::set<std::string> quiet;
  for (std::size_t opcode = 0; opcode < cpu::OpcodeTable.size(); ++opcode) {
    // Each condition shuts out a group the others let through: CMP changes no register but reads,
    // branches touch no memory but may not run on, and TAX runs on without access but changes X.
    // Undefined rows are Changed, which also keeps their null mnemonic from being made into a
    // string.
    const cpu::OpcodeInfo& info = cpu::OpcodeTable[opcode];
    if (info.registerUse == cpu::Register::Kept && info.access == cpu::Access::None && info.flow == cpu::Flow::Next)
      quiet.insert(info.mnemonic);
  }
  EXPECT_EQ(quiet, (std::set<std::string>{"CLC", "CLD", "CLI", "CLV", "NOP", "SEC", "SED", "SEI"}));
}

// Ties each named constant to the table row it selects. Both mnemonic and mode are needed, as an
// opcode of the right instruction in the wrong mode would pass on the mnemonic alone: $95 is also
// STA, but zero page,X and not zero page.
TEST(OpcodeTable, TheNamedOpcodesAreTheInstructionsTheirNamesSay) {
  struct Named {
    uint8_t opcode;
    std::string_view mnemonic;
    cpu::AddrMode mode;
  };
  const Named named[] = {
      {cpu::opcodeStaZeroPage, "STA", cpu::AddrMode::ZeroPage},
      {cpu::opcodeDey, "DEY", cpu::AddrMode::Implied},
      {cpu::opcodeStaIndirectY, "STA", cpu::AddrMode::IndirectY},
      {cpu::opcodeStaAbsoluteY, "STA", cpu::AddrMode::AbsoluteY},
      {cpu::opcodeStaAbsoluteX, "STA", cpu::AddrMode::AbsoluteX},
      {cpu::opcodeLdyImmediate, "LDY", cpu::AddrMode::Immediate},
      {cpu::opcodeLdxImmediate, "LDX", cpu::AddrMode::Immediate},
      {cpu::opcodeTay, "TAY", cpu::AddrMode::Implied},
      {cpu::opcodeLdaImmediate, "LDA", cpu::AddrMode::Immediate},
      {cpu::opcodeTax, "TAX", cpu::AddrMode::Implied},
      {cpu::opcodeLdaIndirectY, "LDA", cpu::AddrMode::IndirectY},
      {cpu::opcodeLdaAbsoluteY, "LDA", cpu::AddrMode::AbsoluteY},
      {cpu::opcodeLdaAbsoluteX, "LDA", cpu::AddrMode::AbsoluteX},
      {cpu::opcodeCpyImmediate, "CPY", cpu::AddrMode::Immediate},
      {cpu::opcodeIny, "INY", cpu::AddrMode::Implied},
      {cpu::opcodeDex, "DEX", cpu::AddrMode::Implied},
      {cpu::opcodeCpxImmediate, "CPX", cpu::AddrMode::Immediate},
      {cpu::opcodeIncZeroPage, "INC", cpu::AddrMode::ZeroPage},
      {cpu::opcodeInx, "INX", cpu::AddrMode::Implied},
      {cpu::opcodeIncAbsoluteX, "INC", cpu::AddrMode::AbsoluteX},
  };
  for (const Named& n : named) {
    SCOPED_TRACE(n.opcode);
    // Building the view reads the characters of the mnemonic, so every constant in the list must
    // name a defined row.
    EXPECT_EQ(std::string_view(cpu::OpcodeTable[n.opcode].mnemonic), n.mnemonic);
    EXPECT_EQ(cpu::OpcodeTable[n.opcode].mode, n.mode);
  }
}

}  // namespace
