#pragma once
// One 6502 instruction as the trace sees it: how long it is and where control
// goes after it.

#include <cstdint>

#include "cpu/OpcodeTable.h"
#include "trace/AddressSpace.h"

namespace trace {

struct Instruction {
  uint8_t opcode = 0;
  uint8_t length = 1;    // 1 to 3
  cpu::Flow flow = cpu::Flow::Invalid;
  uint16_t operand = 0;  // the operand byte or word, as stored
  uint16_t target = 0;   // Branch, Jump, Call: where control may go
};

// The instruction at address. Operand bytes past $FFFF are read as zero; the
// caller decides whether an instruction that needs them is acceptable. Inline:
// the trace decodes every instruction it looks at many times over.
inline Instruction DecodeAt(const Memory& memory, uint16_t address) {
  Instruction instruction;
  instruction.opcode = memory[address];
  const cpu::OpcodeInfo& info = cpu::OpcodeTable[instruction.opcode];
  instruction.flow = info.flow;
  if (instruction.flow == cpu::Flow::Invalid) return instruction;
  const int operandBytes = info.length - 1;
  instruction.length = info.length;
  const uint32_t after = uint32_t{address} + 1;
  const uint8_t low = operandBytes >= 1 && after < addressCount ? memory[after] : 0;
  const uint8_t high = operandBytes >= 2 && after + 1 < addressCount ? memory[after + 1] : 0;
  instruction.operand = static_cast<uint16_t>(low | high << 8);
  if (instruction.flow == cpu::Flow::Branch) {
    instruction.target = static_cast<uint16_t>(address + 2 + static_cast<int8_t>(low));
  } else if (instruction.flow == cpu::Flow::Jump || instruction.flow == cpu::Flow::Call) {
    instruction.target = instruction.operand;
  }
  return instruction;
}

// True when the instruction's bytes do not run past $FFFF.
bool FitsInMemory(const Instruction& instruction, uint16_t address);

// The address right after the instruction, $10000 for one that ends at $FFFF.
inline uint32_t After(const Instruction& instruction, uint16_t address) {
  return uint32_t{address} + instruction.length;
}

// How control reaches an address from an instruction.
enum class Way : uint8_t { OnToNext, BranchWay, JumpTarget, IntoCall, BackFromCall };

// Calls way(to, kind) for every address control may reach from the
// instruction; next is the address right after it, back the one a call
// returns to (past the data that follows it, for some routines).
template <typename Visit>
void ForEachWay(const Instruction& instruction, uint32_t next, uint32_t back, Visit way) {
  switch (instruction.flow) {
    case cpu::Flow::Next: way(next, Way::OnToNext); break;
    case cpu::Flow::Branch:
      way(next, Way::BranchWay);
      way(instruction.target, Way::BranchWay);
      break;
    case cpu::Flow::Jump: way(instruction.target, Way::JumpTarget); break;
    case cpu::Flow::Call:
      way(instruction.target, Way::IntoCall);
      way(back, Way::BackFromCall);
      break;
    case cpu::Flow::Return:
    case cpu::Flow::IndirectJump:
    case cpu::Flow::Break:
    case cpu::Flow::Invalid: break;
  }
}

}  // namespace trace
