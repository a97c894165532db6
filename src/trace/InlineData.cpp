#include "trace/InlineData.h"

#include <algorithm>
#include <array>
#include <optional>

#include "cpu/OpcodeTable.h"
#include "trace/Instruction.h"

namespace trace {

namespace {

constexpr uint8_t lineEnd = 0x9B;

// The instructions looked at: the start of the routine, and how far its
// reading of the data goes.
constexpr std::size_t startLength = 6;
constexpr std::size_t routineLength = 40;
constexpr uint32_t longestData = 256;

bool IsStore(const Instruction& instruction) {
  const cpu::OpcodeInfo& info = cpu::OpcodeTable[instruction.opcode];
  return info.access == cpu::Access::Write &&
         (info.mode == cpu::AddrMode::ZeroPage || info.mode == cpu::AddrMode::Absolute);
}

// A read of the stack's return address bytes after TSX: LDA $0101,X and the like.
bool ReadsReturnAddress(const Instruction& instruction) {
  const cpu::OpcodeInfo& info = cpu::OpcodeTable[instruction.opcode];
  return info.mode == cpu::AddrMode::AbsoluteX && info.access != cpu::Access::Write &&
         (instruction.operand == 0x0101 || instruction.operand == 0x0102);
}

}  // namespace

InlineRule InlineRuleOf(const Memory& memory, uint16_t address) {
  if (!MayTakeInlineData(memory, address)) return {};
  const uint8_t first = memory[address];
  std::array<Instruction, routineLength> code{};
  std::size_t count = 0;
  for (uint32_t at = address; count < routineLength && at < addressCount;) {
    const Instruction instruction = DecodeAt(memory, static_cast<uint16_t>(at));
    if (instruction.flow == cpu::Flow::Invalid || instruction.flow == cpu::Flow::Break ||
        !FitsInMemory(instruction, static_cast<uint16_t>(at)))
      break;
    code[count++] = instruction;
    if (instruction.flow == cpu::Flow::Return) break;
    at = After(instruction, static_cast<uint16_t>(at));
  }
  const std::size_t start = std::min(count, startLength);
  std::size_t pulls = 0;
  bool stores = false;
  bool tsx = false;
  bool readsStack = false;
  for (std::size_t i = 0; i < start; ++i) {
    pulls += code[i].opcode == cpu::opcodePla ? 1 : 0;
    stores = stores || (pulls > 0 && IsStore(code[i]));
    tsx = tsx || code[i].opcode == cpu::opcodeTsx;
    readsStack = readsStack || (tsx && ReadsReturnAddress(code[i]));
  }
  const bool pullsItself = (first == cpu::opcodePla && pulls >= 2 && stores) || readsStack;
  if (!pullsItself) return {};
  std::optional<InlineRule> branch;
  std::optional<uint8_t> added;
  bool readsThroughPointer = false;
  for (std::size_t i = 0; i < count; ++i) {
    const Instruction& instruction = code[i];
    if (instruction.opcode == cpu::opcodeCmpImmediate && (instruction.operand & 0xFF) == lineEnd)
      return {InlineEnd::EndOfLine};
    const cpu::OpcodeInfo& info = cpu::OpcodeTable[instruction.opcode];
    if ((info.mode == cpu::AddrMode::IndirectY || info.mode == cpu::AddrMode::IndirectX) &&
        info.access == cpu::Access::Read && !readsThroughPointer) {
      readsThroughPointer = true;
      // The first branch on N or Z after it tests the byte read (through a
      // PHP and PLP around the printing, say).
      for (std::size_t j = i + 1; j < count && !branch; ++j) {
        const uint8_t next = code[j].opcode;
        if (next == cpu::opcodeBeq || next == cpu::opcodeBne) branch = InlineRule{InlineEnd::Zero};
        if (next == cpu::opcodeBmi || next == cpu::opcodeBpl) branch = InlineRule{InlineEnd::Bit7};
      }
    }
    if (instruction.opcode == cpu::opcodeAdcImmediate && !added && (instruction.operand & 0xFF) != 0)
      added = static_cast<uint8_t>(instruction.operand);
  }
  if (branch) return *branch;
  if (added) return {InlineEnd::Count, *added};
  return {InlineEnd::Zero};
}

uint32_t AfterInlineData(const Memory& memory, InlineRule rule, uint32_t from) {
  if (rule.end == InlineEnd::None) return from;
  if (rule.end == InlineEnd::Count) return from + rule.count;
  for (uint32_t at = from; at < addressCount && at < from + longestData; ++at) {
    const uint8_t byte = memory[at];
    const bool ends = rule.end == InlineEnd::Zero        ? byte == 0x00
                      : rule.end == InlineEnd::EndOfLine ? byte == lineEnd
                                                         : (byte & 0x80) != 0;
    if (ends) return at + 1;
  }
  return addressCount;
}

}  // namespace trace
