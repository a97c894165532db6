#include "source/Disassembler.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "file/Console.h"
#include "source/AtariSymbols.h"

namespace {

constexpr std::string_view hexDigits = "0123456789ABCDEF";

// Address, two blanks and four byte columns of three characters.
constexpr int byteColumns = 4;

// The longest line: two tabs, a four-letter mnemonic, the operand, the comment
// with its byte field, and the empty line after RTS.
constexpr std::size_t lineSize = 80;

constexpr uint8_t opcodeRti = 0x40;
constexpr uint8_t opcodeRts = 0x60;
// Undocumented SKW: the assemblers know no such mnemonic, so source keeps its bytes.
constexpr uint8_t opcodeSkw = 0x7C;

// Appends to a buffer that the caller has sized for the longest text, so that
// building a line costs no allocation and no printf.
struct TextCursor {
  char* at;

  void Put(char c) { *at++ = c; }
  void Put(std::string_view text) { at = std::copy(text.begin(), text.end(), at); }
  void Hex2(uint8_t value) {
    Put(hexDigits[value >> 4]);
    Put(hexDigits[value & 0x0F]);
  }
  void Hex4(uint16_t value) {
    Hex2(static_cast<uint8_t>(value >> 8));
    Hex2(static_cast<uint8_t>(value));
  }
};

bool IsSource(SyntaxMode syntax) { return syntax != SyntaxMode::Plain; }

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
bool TakesName(AddrMode mode) {
  return OperandByteCount(mode) > 0 && mode != AddrMode::Relative && mode != AddrMode::Immediate;
}

// In source, "BASE+A" would read as BASE plus a label A, so a letter offset
// gets the hexadecimal prefix there.
void PutName(TextCursor& text, SyntaxMode syntax, const char* name) {
  const std::string_view full(name, strnlen(name, operandNameLimit));
  const std::size_t plus = full.find('+');
  const bool letterOffset = IsSource(syntax) && plus != std::string_view::npos && plus + 2 == full.size() &&
                            full[plus + 1] >= 'A' && full[plus + 1] <= 'F';
  if (!letterOffset) {
    text.Put(full);
    return;
  }
  text.Put(full.substr(0, plus + 1));
  text.Put('$');
  text.Put(full.substr(plus + 1));
}

// The name, else the operand in hexadecimal: one byte, or a little-endian word.
void PutAddress(TextCursor& text, SyntaxMode syntax, const char* name, int count, uint8_t byte1, uint8_t byte2) {
  if (name != nullptr) {
    PutName(text, syntax, name);
    return;
  }
  text.Put('$');
  if (count == 2) text.Hex2(byte2);
  text.Hex2(byte1);
}

void PutAbsolute(TextCursor& text, SyntaxMode syntax, const char* name, uint8_t byte1, uint8_t byte2,
                 std::string_view index) {
  if (byte2 == 0) text.Put(AbsolutePrefix(syntax));
  PutAddress(text, syntax, name, 2, byte1, byte2);
  text.Put(index);
}

void PutField(TextCursor& text, uint16_t address, const uint8_t* lineBytes, uint32_t shown) {
  text.Hex4(address);
  text.Put("  ");
  for (uint32_t column = 0; column < byteColumns; ++column) {
    if (column < shown) {
      text.Hex2(lineBytes[column]);
      text.Put(' ');
    } else {
      text.Put("   ");
    }
  }
}

// One line in the syntax's form; shown bytes from lineBytes go into the field.
void PrintLine(SyntaxMode syntax, std::string_view mnemonic, std::string_view operand, uint16_t address,
               const uint8_t* lineBytes, uint32_t shown, bool emptyLineAfter) {
  std::array<char, lineSize> buffer;
  TextCursor text{buffer.data()};
  if (IsSource(syntax)) {
    text.Put("\t\t");
    text.Put(mnemonic);
    text.Put('\t');
    text.Put(operand);
    text.Put("\t;");
    PutField(text, address, lineBytes, shown);
  } else {
    PutField(text, address, lineBytes, shown);
    text.Put(mnemonic);
    text.Put('\t');
    text.Put(operand);
  }
  text.Put('\n');
  if (emptyLineAfter) text.Put('\n');
  console::Out(std::string_view(buffer.data(), static_cast<std::size_t>(text.at - buffer.data())));
}

}  // namespace

int FormatOperand(SyntaxMode syntax, std::span<char, operandTextSize> out, AddrMode mode, int count,
                  uint8_t opcode, uint8_t byte1, uint8_t byte2, const char* name, uint16_t address) {
  TextCursor text{out.data()};
  switch (mode) {
    case AddrMode::Implied:
      break;
    case AddrMode::Accumulator:
      if (syntax == SyntaxMode::Xasm) text.Put('@');
      break;
    case AddrMode::Relative:
      text.Put('$');
      text.Hex4(static_cast<uint16_t>(address + 2 + static_cast<int8_t>(byte1)));
      break;
    case AddrMode::DataBytes:
      text.Put('$');
      text.Hex2(opcode);
      if (count == 2) {
        // XASM takes no blank after the comma of a data list.
        text.Put(syntax == SyntaxMode::Xasm ? ",$" : ", $");
        text.Hex2(byte1);
      }
      break;
    case AddrMode::Immediate:
      text.Put("#$");
      text.Hex2(byte1);
      break;
    case AddrMode::Indirect:
      text.Put('(');
      PutAddress(text, syntax, name, 2, byte1, byte2);
      text.Put(')');
      break;
    case AddrMode::ZeroPage:
      PutAddress(text, syntax, name, 1, byte1, byte2);
      break;
    case AddrMode::ZeroPageX:
      PutAddress(text, syntax, name, 1, byte1, byte2);
      text.Put(",X");
      break;
    case AddrMode::ZeroPageY:
      PutAddress(text, syntax, name, 1, byte1, byte2);
      text.Put(",Y");
      break;
    case AddrMode::Absolute:
      PutAbsolute(text, syntax, name, byte1, byte2, "");
      break;
    case AddrMode::AbsoluteX:
      PutAbsolute(text, syntax, name, byte1, byte2, ",X");
      break;
    case AddrMode::AbsoluteY:
      PutAbsolute(text, syntax, name, byte1, byte2, ",Y");
      break;
    case AddrMode::IndirectX:
      text.Put('(');
      PutAddress(text, syntax, name, 1, byte1, byte2);
      text.Put(",X)");
      break;
    case AddrMode::IndirectY:
      text.Put('(');
      PutAddress(text, syntax, name, 1, byte1, byte2);
      text.Put("),Y");
      break;
  }
  return static_cast<int>(text.at - out.data());
}

void Disassemble(SyntaxMode syntax, uint32_t symbolMask, const uint8_t* bytes, uint16_t first,
                 uint16_t last) {
  // 32 bits, so that a range ending at $FFFF stops instead of wrapping to $0000.
  const uint32_t end = static_cast<uint32_t>(last) + 1;
  uint32_t at = first;
  while (at < end) {
    const uint8_t* lineBytes = bytes + (at - first);
    const uint8_t opcode = lineBytes[0];
    const OpcodeInfo& info = OpcodeTable[opcode];
    const auto operandBytes = static_cast<uint32_t>(OperandByteCount(info.mode));
    const bool cut = at + operandBytes >= end;
    // A cut line shows the bytes left in the range; the missing ones are not read.
    const uint32_t shown = cut ? end - at : operandBytes + 1;
    const uint8_t byte1 = shown > 1 ? lineBytes[1] : 0;
    const uint8_t byte2 = shown > 2 ? lineBytes[2] : 0;
    const auto address = static_cast<uint16_t>(at);

    std::string_view mnemonic;
    AddrMode mode = AddrMode::Implied;
    int count = 0;
    const char* name = nullptr;
    if (cut || info.mnemonic == nullptr || (IsSource(syntax) && opcode == opcodeSkw)) {
      if (IsSource(syntax)) {
        mnemonic = DataDirective(syntax);
        mode = AddrMode::DataBytes;
        count = static_cast<int>(shown);
      } else {
        mnemonic = cut ? "!!!" : "???";
      }
    } else {
      mnemonic = info.mnemonic;
      mode = info.mode;
      count = static_cast<int>(operandBytes);
      if (TakesName(mode)) {
        const int32_t value = operandBytes == 1 ? byte1 : byte1 | byte2 << 8;
        name = FindSymbol(value, info.reads == 0 ? 1 : 0, symbolMask);
      }
    }

    std::array<char, operandTextSize> operand;
    const int length = FormatOperand(syntax, operand, mode, count, opcode, byte1, byte2, name, address);
    // RTS and RTI end a routine: an empty line sets the next one apart.
    const bool routineEnd = opcode == opcodeRts || opcode == opcodeRti;
    PrintLine(syntax, mnemonic, std::string_view(operand.data(), static_cast<std::size_t>(length)), address,
              lineBytes, shown, routineEnd);
    at += shown;
  }
}

void DisassembleAsData(SyntaxMode syntax, const uint8_t* bytes, uint16_t first, uint16_t last) {
  if (!IsSource(syntax)) return;
  const uint32_t end = static_cast<uint32_t>(last) + 1;
  for (uint32_t at = first; at < end; ++at) {
    const uint8_t* lineBytes = bytes + (at - first);
    const auto address = static_cast<uint16_t>(at);
    std::array<char, operandTextSize> operand;
    const int length = FormatOperand(syntax, operand, AddrMode::DataBytes, 1, lineBytes[0], 0, 0, nullptr, address);
    PrintLine(syntax, DataDirective(syntax), std::string_view(operand.data(), static_cast<std::size_t>(length)),
              address, lineBytes, 1, false);
  }
}
