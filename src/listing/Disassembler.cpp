/*
 * Decodes a range of 6502 bytes one instruction at a time and appends a text line for each to the
 * caller's string. Disassemble looks up the opcode, decides whether the line is an instruction or
 * bare bytes, and hands LineWriter a callable that writes the operand through FormatOperand. What
 * differs between the listing forms comes from the Dialect row, down to the prefix and the
 * parentheses. OperandNameAt repeats FormatOperand's layout to locate a name in the finished text,
 * so the two must change together.
 */
#include "listing/Disassembler.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "listing/LineText.h"
#include "listing/LineWriter.h"

namespace listing {

namespace {

using linetext::Put;
using linetext::PutHex2;
using linetext::PutHex4;

// In source, "BASE+A" would read as BASE plus a label A, so a letter offset
// gets the hexadecimal prefix there.
char* PutName(char* at, const listing::Dialect& dialect, const char* name) {
  // The bounded length cuts a long name at operandNameLimit, which keeps the operand within
  // operandTextSize.
  const std::string_view full(name, strnlen(name, operandNameLimit));
  const std::size_t plus = full.find('+');
  // Exactly one character may follow the plus, so "BASE+A" becomes "BASE+$A" while "BASE+1" stays.
  // The npos test has to come first: npos + 2 wraps to 1 and would match a name of one character.
  const bool letterOffset = dialect.isSource && plus != std::string_view::npos && plus + 2 == full.size() &&
                            full[plus + 1] >= 'A' && full[plus + 1] <= 'F';
  if (!letterOffset) return Put(at, full);
  at = Put(at, full.substr(0, plus + 1));
  at = Put(at, '$');
  return Put(at, full.substr(plus + 1));
}

// The name, else the operand in hexadecimal: one byte, or a little-endian word.
char* PutAddress(char* at, const listing::Dialect& dialect, const char* name, int count, uint8_t byte1,
                 uint8_t byte2) {
  if (name != nullptr) return PutName(at, dialect, name);
  at = Put(at, '$');
  // The high byte is stored second but written first: bytes $0A $D4 give $D40A.
  if (count == 2) at = PutHex2(at, byte2);
  return PutHex2(at, byte1);
}

// The assemblers would pick zero page addressing for an absolute operand below
// $0100, which changes the code's length: the dialect's prefix forces absolute.
char* PutAbsolute(char* at, const listing::Dialect& dialect, const char* name, uint8_t byte1, uint8_t byte2,
                  std::string_view index) {
  // The high byte decides, not the name, so a named operand below $0100 gets the prefix too. XA
  // writes bytes $80 $00 as "!$0080".
  if (byte2 == 0) at = linetext::PutShort(at, dialect.absolutePrefix);
  at = PutAddress(at, dialect, name, 2, byte1, byte2);
  return Put(at, index);
}

}  // namespace

// The text gets no terminating null; the returned length is its only end mark. Relative and
// Immediate write numbers even when a name is passed.
int FormatOperand(const listing::Dialect& dialect, std::span<char, operandTextSize> out, cpu::AddrMode mode, int count,
                  uint8_t opcode, uint8_t byte1, uint8_t byte2, const char* name, uint16_t address) {
  char* at = out.data();
  switch (mode) {
    case cpu::AddrMode::Implied:
      break;
    case cpu::AddrMode::Accumulator:
      at = linetext::PutShort(at, dialect.accumulatorOperand);
      break;
    case cpu::AddrMode::Relative:
      at = Put(at, '$');
      // The signed offset counts from the following instruction: at $2000, $FE is -2 and gives
      // $2000. The cast wraps past $FFFF as the processor does: at $FFF0, $7F gives $0071.
      at = PutHex4(at, static_cast<uint16_t>(address + 2 + static_cast<int8_t>(byte1)));
      break;
    case cpu::AddrMode::DataBytes: {
      const std::array<uint8_t, 2> bytes = {opcode, byte1};
      at = listing::PutDataBytes(at, dialect, std::span(bytes).first(count == 2 ? 2 : 1));
      break;
    }
    case cpu::AddrMode::Immediate:
      at = Put(at, "#$");
      at = PutHex2(at, byte1);
      break;
    case cpu::AddrMode::Indirect:
      at = Put(at, '(');
      at = PutAddress(at, dialect, name, 2, byte1, byte2);
      at = Put(at, ')');
      break;
    case cpu::AddrMode::ZeroPage:
      at = PutAddress(at, dialect, name, 1, byte1, byte2);
      break;
    case cpu::AddrMode::ZeroPageX:
      at = PutAddress(at, dialect, name, 1, byte1, byte2);
      at = Put(at, ",X");
      break;
    case cpu::AddrMode::ZeroPageY:
      at = PutAddress(at, dialect, name, 1, byte1, byte2);
      at = Put(at, ",Y");
      break;
    case cpu::AddrMode::Absolute:
      at = PutAbsolute(at, dialect, name, byte1, byte2, "");
      break;
    case cpu::AddrMode::AbsoluteX:
      at = PutAbsolute(at, dialect, name, byte1, byte2, ",X");
      break;
    case cpu::AddrMode::AbsoluteY:
      at = PutAbsolute(at, dialect, name, byte1, byte2, ",Y");
      break;
    case cpu::AddrMode::IndirectX:
      at = Put(at, '(');
      at = PutAddress(at, dialect, name, 1, byte1, byte2);
      at = Put(at, ",X)");
      break;
    case cpu::AddrMode::IndirectY:
      at = Put(at, '(');
      at = PutAddress(at, dialect, name, 1, byte1, byte2);
      at = Put(at, "),Y");
      break;
  }
  return static_cast<int>(at - out.data());
}

OperandNamePlace OperandNameAt(const listing::Dialect& dialect, cpu::AddrMode mode, uint8_t byte2, const char* name) {
  // Writing the name into scratch room counts the cut and the added '$' just as FormatOperand
  // would. name must not be null here.
  std::array<char, operandTextSize> written{};
  const auto length = static_cast<std::size_t>(PutName(written.data(), dialect, name) - written.data());
  switch (mode) {
    case cpu::AddrMode::Indirect:
    case cpu::AddrMode::IndirectX:
    case cpu::AddrMode::IndirectY: return {1, length};
    case cpu::AddrMode::Absolute:
    case cpu::AddrMode::AbsoluteX:
    // The name starts after the prefix: at 2 for XASM's "A:" when the high byte is zero, else at
    // 0.
    case cpu::AddrMode::AbsoluteY: return {byte2 == 0 ? dialect.absolutePrefix.size() : 0, length};
    default: break;
  }
  return {0, length};
}

uint32_t Disassemble(std::string& out, SyntaxMode syntax, uint32_t symbolMask, const uint8_t* bytes,
                     uint16_t first, uint16_t last, std::size_t sizeLimit) {
  // 32 bits, so that a range ending at $FFFF stops instead of wrapping to $0000.
  const uint32_t end = static_cast<uint32_t>(last) + 1;
  const listing::Dialect& dialect = listing::DialectOf(syntax);
  listing::LineWriter lines(out, syntax, end - first, sizeLimit);
  uint32_t at = first;
  while (at < end && !lines.Full()) {
    const uint8_t* lineStart = bytes + (at - first);
    const uint8_t opcode = lineStart[0];
    const cpu::OpcodeInfo& info = cpu::OpcodeTable[opcode];
    const auto operandBytes = static_cast<uint32_t>(cpu::OperandByteCount(info.mode));
    // The last operand byte sits at at + operandBytes, which must stay below end. With end $2002,
    // a three-byte instruction at $2001 is cut and shows one byte.
    const bool cut = at + operandBytes >= end;
    // A cut line shows the bytes left in the range; the missing ones are not read.
    const uint32_t shown = cut ? end - at : operandBytes + 1;
    const std::span<const uint8_t> lineBytes(lineStart, shown);
    const uint8_t byte1 = shown > 1 ? lineStart[1] : 0;
    const uint8_t byte2 = shown > 2 ? lineStart[2] : 0;
    const auto address = static_cast<uint16_t>(at);
    // The dialect's row by reference: the values of the line by copy.
    const auto putOperand = [&](cpu::AddrMode mode, int count, const char* name) {
      // The inner callable outlives this call's parameters, so mode, count and name must be
      // copied; references to them would dangle.
      return [=, &dialect](char* text) {
        return text + FormatOperand(dialect, std::span<char, operandTextSize>(text, operandTextSize), mode, count,
                                    opcode, byte1, byte2, name, address);
      };
    };

    if (cut || info.mnemonic == nullptr || listing::SourceKeepsBytes(dialect, lineBytes, address)) {
      if (dialect.isSource) {
        lines.Data({}, address, lineBytes, dialect.byteDirective,
                   putOperand(cpu::AddrMode::DataBytes, static_cast<int>(shown), nullptr));
      } else {
        // A cut line shows "!!!" even if its opcode has no mnemonic.
        lines.Instruction({}, address, lineBytes, cut ? "!!!" : "???", [](char* text) { return text; });
      }
    } else {
      lines.Instruction({}, address, lineBytes, info.mnemonic,
                        putOperand(info.mode, static_cast<int>(operandBytes),
                                   listing::OperandSymbol(info, static_cast<int>(operandBytes), byte1, byte2,
                                                          symbolMask)));
      lines.EndInstruction(opcode);
    }
    at += shown;
  }
  // This can be $10000, which does not fit the 16-bit first, so a caller going on in pieces must
  // compare it with last before narrowing it.
  return at;
}

void DisassembleAsData(std::string& out, SyntaxMode syntax, const uint8_t* bytes, uint16_t first, uint16_t last) {
  const listing::Dialect& dialect = listing::DialectOf(syntax);
  // The plain form leaves out untouched.
  if (!dialect.isSource) return;
  const uint32_t end = static_cast<uint32_t>(last) + 1;
  listing::LineWriter lines(out, syntax, end - first, listing::noSizeLimit);
  // The 32-bit counter lets a range ending at $FFFF finish; a 16-bit one would wrap to $0000 and
  // never reach end.
  for (uint32_t at = first; at < end; ++at) {
    const std::span<const uint8_t> lineBytes(bytes + (at - first), 1);
    lines.Data({}, static_cast<uint16_t>(at), lineBytes, dialect.byteDirective,
               [&](char* text) { return listing::PutDataBytes(text, dialect, lineBytes); });
  }
}

}  // namespace listing
