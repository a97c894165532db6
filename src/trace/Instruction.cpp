/*
 * Tests in 32 bits, without wrapping, whether an instruction fits in memory.
 */
#include "trace/Instruction.h"

namespace trace {

bool FitsInMemory(const Instruction& instruction, uint16_t address) {
  return uint32_t{address} + instruction.length <= addressCount;
}

}  // namespace trace
