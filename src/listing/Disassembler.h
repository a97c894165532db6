#pragma once
// Turns a range of the address image into 6502 listing or source lines,
// appended to the caller's string.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "cpu/OpcodeTable.h"
#include "listing/Dialect.h"
#include "listing/LineWriter.h"
#include "listing/Syntax.h"

namespace listing {

// Lines for the bytes of first..last (inclusive); bytes points at the byte of
// first. Names come from the symbol groups in symbolMask. Stops early at the
// end of the line that brings out to sizeLimit characters; returns the address
// of the next line, last + 1 when the range is done. The listing of a range
// in pieces, each piece from that address on, is the listing in one call.
uint32_t Disassemble(std::string& out, SyntaxMode syntax, uint32_t symbolMask, const uint8_t* bytes,
                     uint16_t first, uint16_t last, std::size_t sizeLimit = listing::noSizeLimit);

// One data line per byte of first..last, in the assembler's data form (".BYT"
// or "DTA"), for bytes that must be reproduced but not read as code.
void DisassembleAsData(std::string& out, SyntaxMode syntax, const uint8_t* bytes, uint16_t first, uint16_t last);

// Room for the longest operand text: a name of up to operandNameLimit
// characters with its prefix, index and parentheses.
inline constexpr std::size_t operandTextSize = 32;
inline constexpr std::size_t operandNameLimit = 16;

// Writes the operand text of one line into out and returns its length (0 for
// none). count is the number of operand bytes, or of data bytes (1 or 2) for
// AddrMode::DataBytes; opcode, byte1 and byte2 are the line's bytes (those past
// count are not looked at); name, when not null, replaces the address; address
// is the line's own, for branch targets. Names longer than operandNameLimit
// are cut there.
int FormatOperand(const listing::Dialect& dialect, std::span<char, operandTextSize> out, cpu::AddrMode mode, int count,
                  uint8_t opcode, uint8_t byte1, uint8_t byte2, const char* name, uint16_t address);

// Where FormatOperand writes name in the operand text of mode, and how many
// characters it takes there; byte2 is the operand's high byte.
struct OperandNamePlace {
  std::size_t at = 0;
  std::size_t length = 0;
};
OperandNamePlace OperandNameAt(const listing::Dialect& dialect, cpu::AddrMode mode, uint8_t byte2, const char* name);

}  // namespace listing
