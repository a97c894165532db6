#pragma once
// One 6502 instruction as the trace sees it: how long it is and where control
// goes after it.

#include <cstdint>

#include "trace/AddressSpace.h"

namespace trace {

enum class Flow : uint8_t {
  Next,          // on to the following instruction
  Branch,        // the following instruction or the branch target
  Jump,          // JMP absolute: the target only
  Call,          // JSR: the target, then the following instruction
  Return,        // RTS, RTI: the caller's business
  IndirectJump,  // JMP (vector): wherever the vector points
  Break,         // BRK
  Invalid,       // no instruction of the NMOS 6502
};

struct Instruction {
  uint8_t opcode = 0;
  uint8_t length = 1;    // 1 to 3
  Flow flow = Flow::Invalid;
  uint16_t operand = 0;  // the operand byte or word, as stored
  uint16_t target = 0;   // Branch, Jump, Call: where control may go
};

// The instruction at address. Operand bytes past $FFFF are read as zero; the
// caller decides whether an instruction that needs them is acceptable.
Instruction DecodeAt(const Memory& memory, uint16_t address);

// True when the instruction's bytes do not run past $FFFF.
bool FitsInMemory(const Instruction& instruction, uint16_t address);

}  // namespace trace
