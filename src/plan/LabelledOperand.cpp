#include "plan/LabelledOperand.h"

namespace plan {

std::optional<OperandLabel> LabelledOperand(cpu::AddrMode mode, uint16_t address, uint8_t byte1, uint8_t byte2,
                                            const std::optional<ImmediateHalf>& immediate) {
  switch (mode) {
    case cpu::AddrMode::Absolute:
    case cpu::AddrMode::AbsoluteX:
    case cpu::AddrMode::AbsoluteY:
    case cpu::AddrMode::Indirect: return OperandLabel{static_cast<uint16_t>(byte1 | byte2 << 8), OperandForm::Address};
    case cpu::AddrMode::Relative: {
      // A branch across $FFFF keeps its number: the assemblers need not wrap.
      if (cpu::BranchWraps(address, byte1)) return std::nullopt;
      return OperandLabel{static_cast<uint16_t>(address + 2 + static_cast<int8_t>(byte1)), OperandForm::Address};
    }
    case cpu::AddrMode::Immediate: {
      if (!immediate) return std::nullopt;
      const auto built = static_cast<uint16_t>(immediate->target - (immediate->returnAddress ? 1 : 0));
      const uint8_t half = immediate->high ? static_cast<uint8_t>(built >> 8) : static_cast<uint8_t>(built);
      if (half != byte1) return std::nullopt;
      return OperandLabel{immediate->target, immediate->high ? OperandForm::HighByte : OperandForm::LowByte,
                          immediate->returnAddress};
    }
    default: break;
  }
  // Zero page operands keep their numbers: an assembler that meets a label
  // defined further down would make them absolute.
  return std::nullopt;
}

}  // namespace plan
