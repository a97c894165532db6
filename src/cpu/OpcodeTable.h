#pragma once
// The NMOS 6502 instruction set, one row per opcode byte.

#include <array>
#include <cstdint>

namespace cpu {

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

// Where control goes after an instruction.
enum class Flow : uint8_t {
  Next,          // on to the following instruction
  Branch,        // the following instruction or the branch target
  Jump,          // JMP absolute: the target only
  Call,          // JSR: the target, then the following instruction
  Return,        // RTS, RTI: the caller's business
  IndirectJump,  // JMP (vector): wherever the vector points
  Break,         // BRK
  Invalid,       // no instruction that code runs through: undefined, or SKW
};

// What an instruction does with its operand.
enum class Access : uint8_t {
  None,             // no operand it reads or writes: implied, accumulator, branches, JSR and JMP to an address
  Read,             // the immediate byte or the memory it names; JMP (vector) reads the vector
  Write,            // the stores
  ReadModifyWrite,  // the shifts, rotates, INC and DEC of memory
};

// The register an instruction loads (Access::Read) or stores (Access::Write);
// for the others, whether it changes any of A, X, Y and the stack pointer.
enum class Register : uint8_t {
  Kept,     // changes none of them: CLC and the other flag instructions, NOP, compares, BIT,
            // shifts of memory, branches, JMP
  Changed,  // changes one another way, or may: ADC, a shift of A, INX, TAX, PHA, JSR, undefined
  A,
  X,
  Y,
};

struct OpcodeInfo {
  const char* mnemonic;  // null for an undefined opcode
  AddrMode mode;
  Flow flow;
  Access access;
  Register registerUse;
  uint8_t length;  // the opcode and its operand bytes
};

// Operand bytes per AddrMode, in the order of its numbers.
inline constexpr std::array<int, 14> operandByteCounts = {
    0,  // Implied
    2,  // Indirect
    1,  // Relative
    0,  // DataBytes
    1,  // Immediate
    1,  // ZeroPage
    1,  // ZeroPageX
    1,  // ZeroPageY
    2,  // Absolute
    2,  // AbsoluteX
    2,  // AbsoluteY
    1,  // IndirectX
    1,  // IndirectY
    0,  // Accumulator
};

// The number of operand bytes that follow the opcode. Asked of every line of
// a listing, so kept inline.
inline int OperandByteCount(AddrMode mode) { return operandByteCounts[static_cast<std::size_t>(mode)]; }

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

// Opcodes that the trace recognizes one by one in the idioms of hand-written
// code: a routine that pulls its return address (PLA, TSX) and reads the data
// after its call up to an end that CMP #, a branch or ADC # shows; a BIT whose
// operand hides an instruction.
inline constexpr uint8_t opcodeBpl = 0x10;
inline constexpr uint8_t opcodeBitZeroPage = 0x24;
inline constexpr uint8_t opcodeBitAbsolute = 0x2C;
inline constexpr uint8_t opcodeBmi = 0x30;
inline constexpr uint8_t opcodePla = 0x68;
inline constexpr uint8_t opcodeAdcImmediate = 0x69;
inline constexpr uint8_t opcodeTsx = 0xBA;
inline constexpr uint8_t opcodeCmpImmediate = 0xC9;
inline constexpr uint8_t opcodeBne = 0xD0;
inline constexpr uint8_t opcodeBeq = 0xF0;

// And those of routines that count the data after their calls (a length
// byte kept with TAX or TAY and counted down, a return address stepped with
// INC $0101,X), and of the loops that copy code to where it runs.
inline constexpr uint8_t opcodeStaZeroPage = 0x85;
inline constexpr uint8_t opcodeDey = 0x88;
inline constexpr uint8_t opcodeStaIndirectY = 0x91;
inline constexpr uint8_t opcodeStaAbsoluteY = 0x99;
inline constexpr uint8_t opcodeStaAbsoluteX = 0x9D;
inline constexpr uint8_t opcodeLdyImmediate = 0xA0;
inline constexpr uint8_t opcodeLdxImmediate = 0xA2;
inline constexpr uint8_t opcodeTay = 0xA8;
inline constexpr uint8_t opcodeLdaImmediate = 0xA9;
inline constexpr uint8_t opcodeTax = 0xAA;
inline constexpr uint8_t opcodeLdaIndirectY = 0xB1;
inline constexpr uint8_t opcodeLdaAbsoluteY = 0xB9;
inline constexpr uint8_t opcodeLdaAbsoluteX = 0xBD;
inline constexpr uint8_t opcodeCpyImmediate = 0xC0;
inline constexpr uint8_t opcodeIny = 0xC8;
inline constexpr uint8_t opcodeDex = 0xCA;
inline constexpr uint8_t opcodeCpxImmediate = 0xE0;
inline constexpr uint8_t opcodeIncZeroPage = 0xE6;
inline constexpr uint8_t opcodeInx = 0xE8;
inline constexpr uint8_t opcodeIncAbsoluteX = 0xFE;

}  // namespace cpu
