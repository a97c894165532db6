#include "trace/InlineData.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string_view>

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

bool ReadsThroughPointer(const Instruction& instruction) {
  const cpu::OpcodeInfo& info = cpu::OpcodeTable[instruction.opcode];
  return (info.mode == cpu::AddrMode::IndirectY || info.mode == cpu::AddrMode::IndirectX) &&
         info.access == cpu::Access::Read;
}

bool Names(const Instruction& instruction, uint16_t address) {
  const cpu::AddrMode mode = cpu::OpcodeTable[instruction.opcode].mode;
  return (mode == cpu::AddrMode::ZeroPage || mode == cpu::AddrMode::Absolute) && instruction.operand == address;
}

// The byte read by code[read] counts the data after it: the routine keeps it
// (TAX, TAY or a store) and counts with it (DEX or DEY after the transfer; a
// compare with, or a DEC of, the byte stored).
bool CountsWithByte(std::span<const Instruction> code, std::size_t read) {
  if (read + 1 >= code.size()) return false;
  const Instruction& kept = code[read + 1];
  for (std::size_t i = read + 2; i < code.size(); ++i) {
    const Instruction& use = code[i];
    if (kept.opcode == cpu::opcodeTax && use.opcode == cpu::opcodeDex) return true;
    if (kept.opcode == cpu::opcodeTay && use.opcode == cpu::opcodeDey) return true;
    if (IsStore(kept) && Names(use, kept.operand)) {
      const char* mnemonic = cpu::OpcodeTable[use.opcode].mnemonic;
      if (std::string_view(mnemonic) == "CMP" || std::string_view(mnemonic) == "CPX" ||
          std::string_view(mnemonic) == "CPY" || std::string_view(mnemonic) == "DEC")
        return true;
    }
  }
  return false;
}

// The bytes read by code[first] and code[second] are stored into a word that
// a later JMP (vector) goes through: the data is the address of code.
bool JumpsThroughBytesRead(std::span<const Instruction> code, std::size_t first, std::size_t second) {
  if (second + 1 >= code.size() || !IsStore(code[first + 1]) || !IsStore(code[second + 1])) return false;
  const uint16_t low = code[first + 1].operand;
  if (code[second + 1].operand != static_cast<uint16_t>(low + 1)) return false;
  for (std::size_t i = second + 2; i < code.size(); ++i) {
    if (code[i].flow == cpu::Flow::IndirectJump && code[i].operand == low) return true;
  }
  return false;
}

}  // namespace

InlineRule InlineRuleOf(const Memory& memory, uint16_t address) {
  if (!MayTakeInlineData(memory, address)) return {};
  const uint8_t first = memory[address];
  std::array<Instruction, routineLength> decoded{};
  std::size_t count = 0;
  for (uint32_t at = address; count < routineLength && at < addressCount;) {
    const Instruction instruction = DecodeAt(memory, static_cast<uint16_t>(at));
    if (instruction.flow == cpu::Flow::Invalid || instruction.flow == cpu::Flow::Break ||
        !FitsInMemory(instruction, static_cast<uint16_t>(at)))
      break;
    decoded[count++] = instruction;
    if (instruction.flow == cpu::Flow::Return) break;
    at = After(instruction, static_cast<uint16_t>(at));
  }
  const std::span<const Instruction> code(decoded.data(), count);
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
  // A routine that pulls more than its return address before it reads
  // anything through a pointer takes its arguments from the stack (as BASIC's
  // USR routines do), and the code goes on right after its calls.
  std::size_t pullsBeforeRead = 0;
  for (const Instruction& instruction : code) {
    if (ReadsThroughPointer(instruction) || instruction.flow != cpu::Flow::Next) break;
    pullsBeforeRead += instruction.opcode == cpu::opcodePla ? 1 : 0;
  }
  if (first == cpu::opcodePla && pullsBeforeRead > 2) return {};
  const bool pullsItself = (first == cpu::opcodePla && pulls >= 2 && stores) || readsStack;
  if (!pullsItself) return {};
  std::optional<InlineRule> branch;
  std::optional<uint8_t> added;
  std::optional<std::size_t> firstRead;
  uint8_t steps = 0;  // INC $0101,X: the return address stepped over a byte
  for (std::size_t i = 0; i < count; ++i) {
    const Instruction& instruction = code[i];
    if (instruction.opcode == cpu::opcodeCmpImmediate && (instruction.operand & 0xFF) == lineEnd)
      return {InlineEnd::EndOfLine};
    if (ReadsThroughPointer(instruction) && firstRead) {
      if (JumpsThroughBytesRead(code, *firstRead, i)) return {InlineEnd::Address};
    }
    if (ReadsThroughPointer(instruction) && !firstRead) {
      firstRead = i;
      if (CountsWithByte(code, i)) return {InlineEnd::Length};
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
    if (tsx && instruction.opcode == cpu::opcodeIncAbsoluteX && instruction.operand == 0x0101) ++steps;
  }
  if (branch) return *branch;
  if (added) return {InlineEnd::Count, *added};
  if (steps > 0) return {InlineEnd::Count, steps};
  return {InlineEnd::Zero};
}

uint32_t AfterInlineData(const Memory& memory, InlineRule rule, uint32_t from) {
  if (rule.end == InlineEnd::None) return from;
  if (rule.end == InlineEnd::Count) return from + rule.count;
  if (rule.end == InlineEnd::Address) return from + 2;
  if (rule.end == InlineEnd::Length) return from < addressCount ? from + 1 + memory[from] : addressCount;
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
