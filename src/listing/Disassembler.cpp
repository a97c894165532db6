#include "listing/Disassembler.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "file/Console.h"
#include "listing/AtariSymbols.h"
#include "listing/LineText.h"

namespace {

using linetext::Flush;
using linetext::hexPairs;
using linetext::LineBlock;
using linetext::Put;
using linetext::PutHex2;
using linetext::PutHex4;

// Address, two blanks and four byte columns of three characters: one for each
// byte an instruction can have, and a fourth that stays blank.
constexpr std::size_t byteColumns = 3;
constexpr std::string_view blankColumn = "   ";

// The longest line: two tabs, a four-letter mnemonic, a tab, the operand's whole
// room (it is formatted in place), the comment with its field, and the empty
// line after RTS.
constexpr std::size_t lineSize = 80;
constexpr std::size_t fieldSize = 4 + 2 + blankColumn.size() * (byteColumns + 1);
static_assert(lineSize >= 2 + 4 + 1 + operandTextSize + 2 + fieldSize + 2);

// Every 6502 mnemonic has three letters (the opcode table's tests hold it to
// that), so its length need not be measured.
constexpr std::size_t mnemonicLength = 3;

// Undocumented SKW: the assemblers know no such mnemonic, so source keeps its bytes.
constexpr uint8_t opcodeSkw = 0x7C;

std::string_view DataDirective(SyntaxMode syntax) { return syntax == SyntaxMode::Xasm ? "DTA" : ".BYT"; }

// The assemblers would pick zero page addressing for an absolute operand below
// $0100, which changes the code's length; these prefixes force absolute.
std::string_view AbsolutePrefix(SyntaxMode syntax) {
  switch (syntax) {
    case SyntaxMode::Xa: return "!";
    case SyntaxMode::Xasm: return "A:";
    case SyntaxMode::Plain: break;
  }
  return "";
}

// Relative and immediate operands are numbers, never addresses worth a name.
bool TakesName(AddrMode mode, uint32_t operandBytes) {
  return operandBytes > 0 && mode != AddrMode::Relative && mode != AddrMode::Immediate;
}

// In source, "BASE+A" would read as BASE plus a label A, so a letter offset
// gets the hexadecimal prefix there.
char* PutName(char* at, SyntaxMode syntax, const char* name) {
  const std::string_view full(name, strnlen(name, operandNameLimit));
  const std::size_t plus = full.find('+');
  const bool letterOffset = IsSource(syntax) && plus != std::string_view::npos && plus + 2 == full.size() &&
                            full[plus + 1] >= 'A' && full[plus + 1] <= 'F';
  if (!letterOffset) return Put(at, full);
  at = Put(at, full.substr(0, plus + 1));
  at = Put(at, '$');
  return Put(at, full.substr(plus + 1));
}

// The name, else the operand in hexadecimal: one byte, or a little-endian word.
char* PutAddress(char* at, SyntaxMode syntax, const char* name, int count, uint8_t byte1, uint8_t byte2) {
  if (name != nullptr) return PutName(at, syntax, name);
  at = Put(at, '$');
  if (count == 2) at = PutHex2(at, byte2);
  return PutHex2(at, byte1);
}

char* PutAbsolute(char* at, SyntaxMode syntax, const char* name, uint8_t byte1, uint8_t byte2,
                  std::string_view index) {
  if (byte2 == 0) at = Put(at, AbsolutePrefix(syntax));
  at = PutAddress(at, syntax, name, 2, byte1, byte2);
  return Put(at, index);
}

// The bytes of one line. Those past the shown ones are zero, so all can be read
// without looking at the count.
using LineBytes = std::array<uint8_t, byteColumns>;

char* PutField(char* at, uint16_t address, const LineBytes& lineBytes, uint32_t shown) {
  static constexpr std::array<char, 2> blankPair = {' ', ' '};
  at = PutHex4(at, address);
  at = Put(at, "  ");
  for (std::size_t column = 0; column < byteColumns; ++column) {
    // Picked without a jump: the count of shown bytes changes from line to line.
    const bool showsByte = column < shown;
    at = std::copy_n(showsByte ? hexPairs[lineBytes[column]].data() : blankPair.data(), 2, at);
    at = Put(at, ' ');
  }
  return Put(at, blankColumn);
}

// What a line shows after its mnemonic. Its text is formatted straight into
// the line, which has room for the longest.
struct Operand {
  AddrMode mode = AddrMode::Implied;
  int count = 0;  // operand bytes, or data bytes for AddrMode::DataBytes
  const char* name = nullptr;
};

char* PutOperand(char* at, SyntaxMode syntax, const Operand& operand, uint16_t address,
                 const LineBytes& lineBytes) {
  return at + FormatOperand(syntax, std::span<char, operandTextSize>(at, operandTextSize), operand.mode,
                            operand.count, lineBytes[0], lineBytes[1], lineBytes[2], operand.name, address);
}

// One line in the syntax's form; shown bytes from lineBytes go into the field.
void PrintLine(LineBlock& block, SyntaxMode syntax, std::string_view mnemonic, const Operand& operand,
               uint16_t address, const LineBytes& lineBytes, uint32_t shown, bool emptyLineAfter) {
  if (block.text.size() - block.used < lineSize) Flush(block);
  char* const start = block.text.data() + block.used;
  char* at = start;
  if (IsSource(syntax)) {
    at = Put(at, "\t\t");
    at = Put(at, mnemonic);
    at = Put(at, '\t');
    at = PutOperand(at, syntax, operand, address, lineBytes);
    at = Put(at, "\t;");
    at = PutField(at, address, lineBytes, shown);
  } else {
    at = PutField(at, address, lineBytes, shown);
    at = Put(at, mnemonic);
    at = Put(at, '\t');
    at = PutOperand(at, syntax, operand, address, lineBytes);
  }
  at = Put(at, '\n');
  if (emptyLineAfter) at = Put(at, '\n');
  block.used += static_cast<std::size_t>(at - start);
}

}  // namespace

int FormatOperand(SyntaxMode syntax, std::span<char, operandTextSize> out, AddrMode mode, int count,
                  uint8_t opcode, uint8_t byte1, uint8_t byte2, const char* name, uint16_t address) {
  char* at = out.data();
  switch (mode) {
    case AddrMode::Implied:
      break;
    case AddrMode::Accumulator:
      if (syntax == SyntaxMode::Xasm) at = Put(at, '@');
      break;
    case AddrMode::Relative:
      at = Put(at, '$');
      at = PutHex4(at, static_cast<uint16_t>(address + 2 + static_cast<int8_t>(byte1)));
      break;
    case AddrMode::DataBytes:
      at = Put(at, '$');
      at = PutHex2(at, opcode);
      if (count == 2) {
        // XASM takes no blank after the comma of a data list.
        at = Put(at, syntax == SyntaxMode::Xasm ? ",$" : ", $");
        at = PutHex2(at, byte1);
      }
      break;
    case AddrMode::Immediate:
      at = Put(at, "#$");
      at = PutHex2(at, byte1);
      break;
    case AddrMode::Indirect:
      at = Put(at, '(');
      at = PutAddress(at, syntax, name, 2, byte1, byte2);
      at = Put(at, ')');
      break;
    case AddrMode::ZeroPage:
      at = PutAddress(at, syntax, name, 1, byte1, byte2);
      break;
    case AddrMode::ZeroPageX:
      at = PutAddress(at, syntax, name, 1, byte1, byte2);
      at = Put(at, ",X");
      break;
    case AddrMode::ZeroPageY:
      at = PutAddress(at, syntax, name, 1, byte1, byte2);
      at = Put(at, ",Y");
      break;
    case AddrMode::Absolute:
      at = PutAbsolute(at, syntax, name, byte1, byte2, "");
      break;
    case AddrMode::AbsoluteX:
      at = PutAbsolute(at, syntax, name, byte1, byte2, ",X");
      break;
    case AddrMode::AbsoluteY:
      at = PutAbsolute(at, syntax, name, byte1, byte2, ",Y");
      break;
    case AddrMode::IndirectX:
      at = Put(at, '(');
      at = PutAddress(at, syntax, name, 1, byte1, byte2);
      at = Put(at, ",X)");
      break;
    case AddrMode::IndirectY:
      at = Put(at, '(');
      at = PutAddress(at, syntax, name, 1, byte1, byte2);
      at = Put(at, "),Y");
      break;
  }
  return static_cast<int>(at - out.data());
}

void Disassemble(SyntaxMode syntax, uint32_t symbolMask, const uint8_t* bytes, uint16_t first,
                 uint16_t last) {
  // 32 bits, so that a range ending at $FFFF stops instead of wrapping to $0000.
  const uint32_t end = static_cast<uint32_t>(last) + 1;
  LineBlock lines;
  uint32_t at = first;
  while (at < end) {
    const uint8_t* lineStart = bytes + (at - first);
    const uint8_t opcode = lineStart[0];
    const OpcodeInfo& info = OpcodeTable[opcode];
    const auto operandBytes = static_cast<uint32_t>(OperandByteCount(info.mode));
    const bool cut = at + operandBytes >= end;
    // A cut line shows the bytes left in the range; the missing ones are not read.
    const uint32_t shown = cut ? end - at : operandBytes + 1;
    const uint8_t byte1 = shown > 1 ? lineStart[1] : 0;
    const uint8_t byte2 = shown > 2 ? lineStart[2] : 0;
    const auto address = static_cast<uint16_t>(at);

    std::string_view mnemonic;
    Operand operand;
    if (cut || info.mnemonic == nullptr || (IsSource(syntax) && opcode == opcodeSkw)) {
      if (IsSource(syntax)) {
        mnemonic = DataDirective(syntax);
        operand = {AddrMode::DataBytes, static_cast<int>(shown), nullptr};
      } else {
        mnemonic = cut ? "!!!" : "???";
      }
    } else {
      mnemonic = std::string_view(info.mnemonic, mnemonicLength);
      operand = {info.mode, static_cast<int>(operandBytes), nullptr};
      if (TakesName(info.mode, operandBytes)) {
        const int32_t value = operandBytes == 1 ? byte1 : byte1 | byte2 << 8;
        operand.name = FindSymbol(value, info.reads == 0 ? 1 : 0, symbolMask);
      }
    }

    // RTS and RTI end a routine: an empty line sets the next one apart.
    const bool routineEnd = opcode == opcodeRts || opcode == opcodeRti;
    PrintLine(lines, syntax, mnemonic, operand, address, {opcode, byte1, byte2}, shown, routineEnd);
    at += shown;
  }
  Flush(lines);
}

void DisassembleAsData(SyntaxMode syntax, const uint8_t* bytes, uint16_t first, uint16_t last) {
  if (!IsSource(syntax)) return;
  const uint32_t end = static_cast<uint32_t>(last) + 1;
  LineBlock lines;
  for (uint32_t at = first; at < end; ++at) {
    const auto address = static_cast<uint16_t>(at);
    PrintLine(lines, syntax, DataDirective(syntax), {AddrMode::DataBytes, 1, nullptr}, address,
              {bytes[at - first], 0, 0}, 1, false);
  }
  Flush(lines);
}
