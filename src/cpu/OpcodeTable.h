#pragma once
// The NMOS 6502 instruction set, one row per opcode byte.

#include <array>
#include <cstdint>

enum class AddrMode : uint8_t {
  Implied = 0,
  Indirect = 1,
  Relative = 2,
  DataBytes = 3,  // no table row uses it; data lines only
  Immediate = 4,
  ZeroPage = 5,
  ZeroPageX = 6,
  ZeroPageY = 7,
  Absolute = 8,
  AbsoluteX = 9,
  AbsoluteY = 10,
  IndirectX = 11,
  IndirectY = 12,
  Accumulator = 13,
};

struct OpcodeInfo {
  const char* mnemonic;  // null for an undefined opcode
  AddrMode mode;
  int32_t reads;         // 0 for the stores: the operand address is written
};

// The number of operand bytes that follow the opcode.
int OperandByteCount(AddrMode mode);

extern const std::array<OpcodeInfo, 256> OpcodeTable;

// Whether a branch at address with this offset byte goes across the end of the
// address space, from $FFxx to $00xx or back, where the 6502 wraps its target.
constexpr bool BranchWraps(uint16_t address, uint8_t offset) {
  const int32_t target = int32_t{address} + 2 + static_cast<int8_t>(offset);
  return target < 0 || target > 0xFFFF;
}

// The opcodes that end or redirect a way through the code.
inline constexpr uint8_t opcodeBrk = 0x00;
inline constexpr uint8_t opcodeJsr = 0x20;
inline constexpr uint8_t opcodeRti = 0x40;
inline constexpr uint8_t opcodeJmp = 0x4C;
inline constexpr uint8_t opcodeRts = 0x60;
inline constexpr uint8_t opcodeJmpIndirect = 0x6C;
// The table gives $7C a mnemonic for the listing, but no 6502 documents it
// and real chips read a different length: code does not run through it, and
// no assembler gives it back.
inline constexpr uint8_t opcodeSkw = 0x7C;
