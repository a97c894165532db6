#pragma once
// BRK as a service call: a program that stores a handler into VBREAK ($0206)
// runs BRK as a two-byte instruction, the opcode and a signature byte that
// the handler reads, and the handler returns with RTI to the address after
// the signature byte.

#include <cstdint>
#include <span>

#include "trace/AddressSpace.h"
#include "trace/Instruction.h"

namespace trace {

inline constexpr uint16_t breakVector = 0x0206;  // VBREAK

// Whether the instructions that start at starts hold an STA, STX or STY
// VBREAK: the code sets its own BRK handler.
bool StoresBreakHandler(const Memory& memory, std::span<const uint16_t> starts);

// BRK as a call to the service that returns after its signature byte: an
// instruction of two bytes on to the next.
constexpr Instruction AsServiceCall(Instruction instruction) {
  if (instruction.flow == cpu::Flow::Break) {
    instruction.length = 2;
    instruction.flow = cpu::Flow::Next;
  }
  return instruction;
}

}  // namespace trace
