/*
 * Gives LabelledOperand an addressing mode, the instruction's address, its operand bytes and
 * perhaps a known half of a built address, and checks which address a label would name and in what
 * form, or that the operand keeps its number.
 */
#include "plan/LabelledOperand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plan {
namespace {

TEST(LabelledOperand, NamesAbsoluteOperandsBranchTargetsAndBuiltHalves) {
  struct Case {
    std::string what;
    cpu::AddrMode mode;
    uint16_t address;
    uint8_t byte1, byte2;
    std::optional<ImmediateHalf> immediate;
    std::optional<uint16_t> label;
    OperandForm form = OperandForm::Address;
  };
  // The last field picks the half of $1234: false is the low byte $34, true the high byte $12. The
  // operand byte has to equal that half to get a label.
  const ImmediateHalf low{0, 0x2000, 0x1234, false};
  const ImmediateHalf high{0, 0x2000, 0x1234, true};
  // Branches count from the byte after the instruction, with a signed offset: $2000 + 2 + $10 is
  // $2012, and $FE is -2, which leads back to $2000. $FFF0 + 2 + $7F is $10071, past the end of
  // memory, so there is no label rather than a wrapped address.
  const std::vector<Case> cases = {
      {"absolute", cpu::AddrMode::Absolute, 0x2000, 0x34, 0x12, {}, 0x1234},
      {"absolute,X", cpu::AddrMode::AbsoluteX, 0x2000, 0x34, 0x12, {}, 0x1234},
      {"absolute,Y", cpu::AddrMode::AbsoluteY, 0x2000, 0x34, 0x12, {}, 0x1234},
      {"indirect", cpu::AddrMode::Indirect, 0x2000, 0xFF, 0x20, {}, 0x20FF},
      {"zero page keeps its number", cpu::AddrMode::ZeroPage, 0x2000, 0x80, 0x00, {}, {}},
      {"(zero page),Y", cpu::AddrMode::IndirectY, 0x2000, 0x80, 0x00, {}, {}},
      {"a branch forward", cpu::AddrMode::Relative, 0x2000, 0x10, 0x00, {}, 0x2012},
      {"a branch back", cpu::AddrMode::Relative, 0x2000, 0xFE, 0x00, {}, 0x2000},
      {"a branch past $FFFF", cpu::AddrMode::Relative, 0xFFF0, 0x7F, 0x00, {}, {}},
      {"a branch below $0000", cpu::AddrMode::Relative, 0x0000, 0x80, 0x00, {}, {}},
      {"an immediate low half", cpu::AddrMode::Immediate, 0x2000, 0x34, 0x00, low, 0x1234, OperandForm::LowByte},
      {"an immediate high half", cpu::AddrMode::Immediate, 0x2000, 0x12, 0x00, high, 0x1234, OperandForm::HighByte},
      {"an immediate that is not the half", cpu::AddrMode::Immediate, 0x2000, 0x12, 0x00, low, {}},
      {"an immediate the code builds nothing of", cpu::AddrMode::Immediate, 0x2000, 0x34, 0x00, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto label = LabelledOperand(c.mode, c.address, c.byte1, c.byte2, c.immediate);
    // A mismatch ends the test here, because the checks below read both optionals.
    ASSERT_EQ(label.has_value(), c.label.has_value());
    if (!label) continue;
    EXPECT_EQ(label->address, *c.label);
    EXPECT_EQ(label->form, c.form);
  }
}

}  // namespace
}  // namespace plan
