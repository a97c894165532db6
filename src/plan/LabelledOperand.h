#pragma once
// Which operands of an instruction a label may stand for.

#include <cstdint>
#include <optional>

#include "cpu/OpcodeTable.h"
#include "plan/PlanTables.h"

namespace plan {

enum class OperandForm : uint8_t { Address, LowByte, HighByte };

struct OperandLabel {
  uint16_t address = 0;
  OperandForm form = OperandForm::Address;
  bool before = false;  // a half of address-1, a return address for RTS: #>(L2010-1)
};

// The address that an instruction's operand names in the listing, if it is one
// a label may stand for: absolute operands, branch targets that do not wrap
// around $FFFF, and immediates that are a half of the address the code
// builds there (immediate, from ImmediateAt). address is the instruction's.
std::optional<OperandLabel> LabelledOperand(cpu::AddrMode mode, uint16_t address, uint8_t byte1, uint8_t byte2,
                                            const std::optional<ImmediateHalf>& immediate);

}  // namespace plan
