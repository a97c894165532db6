#include "trace/Instruction.h"

#include <array>

#include "cpu/OpcodeTable.h"

namespace trace {

namespace {

// The table gives $7C a mnemonic for the listing, but no 6502 documents it and
// real chips read a different length: code does not run through it.
constexpr uint8_t opcodeSkw = 0x7C;

Flow FlowOf(uint8_t opcode, const OpcodeInfo& info) {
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

// The flow and length of every opcode, worked out once: the trace decodes
// every instruction it looks at many times over.
struct OpcodeShape {
  Flow flow = Flow::Invalid;
  uint8_t length = 1;
};

const std::array<OpcodeShape, 256> opcodeShapes = [] {
  std::array<OpcodeShape, 256> shapes{};
  for (std::size_t opcode = 0; opcode < shapes.size(); ++opcode) {
    const OpcodeInfo& info = OpcodeTable[opcode];
    shapes[opcode].flow = FlowOf(static_cast<uint8_t>(opcode), info);
    shapes[opcode].length = static_cast<uint8_t>(1 + OperandByteCount(info.mode));
  }
  return shapes;
}();

}  // namespace

Instruction DecodeAt(const Memory& memory, uint16_t address) {
  Instruction instruction;
  instruction.opcode = memory[address];
  const OpcodeShape shape = opcodeShapes[instruction.opcode];
  instruction.flow = shape.flow;
  if (instruction.flow == Flow::Invalid) return instruction;
  const int operandBytes = shape.length - 1;
  instruction.length = shape.length;
  const uint32_t after = uint32_t{address} + 1;
  const uint8_t low = operandBytes >= 1 && after < addressCount ? memory[after] : 0;
  const uint8_t high = operandBytes >= 2 && after + 1 < addressCount ? memory[after + 1] : 0;
  instruction.operand = static_cast<uint16_t>(low | high << 8);
  if (instruction.flow == Flow::Branch) {
    instruction.target = static_cast<uint16_t>(address + 2 + static_cast<int8_t>(low));
  } else if (instruction.flow == Flow::Jump || instruction.flow == Flow::Call) {
    instruction.target = instruction.operand;
  }
  return instruction;
}

bool FitsInMemory(const Instruction& instruction, uint16_t address) {
  return uint32_t{address} + instruction.length <= addressCount;
}

}  // namespace trace
