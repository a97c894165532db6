/*
 * Works out flow and length for all 256 opcodes from the opcode table, so that DecodeAt needs only
 * a lookup.
 */
#include "trace/Instruction.h"

#include <array>

#include "cpu/OpcodeTable.h"

namespace trace {

namespace {

Flow FlowOf(uint8_t opcode, const OpcodeInfo& info) {
  // This comes before the switch, so opcodeSkw is invalid even if the table names it.
  if (info.mnemonic == nullptr || opcode == opcodeSkw) return Flow::Invalid;
  switch (opcode) {
    case opcodeBrk: return Flow::Break;
    case opcodeJsr: return Flow::Call;
    case opcodeJmp: return Flow::Jump;
    case opcodeJmpIndirect: return Flow::IndirectJump;
    case opcodeRti:
    case opcodeRts: return Flow::Return;
    default: break;
  }
  return info.mode == AddrMode::Relative ? Flow::Branch : Flow::Next;
}

}  // namespace

const std::array<OpcodeShape, 256> opcodeShapes = [] {
  std::array<OpcodeShape, 256> shapes{};
  for (std::size_t opcode = 0; opcode < shapes.size(); ++opcode) {
    const OpcodeInfo& info = OpcodeTable[opcode];
    shapes[opcode].flow = FlowOf(static_cast<uint8_t>(opcode), info);
    // The opcode byte itself is the 1.
    shapes[opcode].length = static_cast<uint8_t>(1 + OperandByteCount(info.mode));
  }
  return shapes;
}();

bool FitsInMemory(const Instruction& instruction, uint16_t address) {
  // Added in 32 bits to avoid wrapping: three bytes at $FFFD give $10000 and still fit.
  return uint32_t{address} + instruction.length <= addressCount;
}

}  // namespace trace
