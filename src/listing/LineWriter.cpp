#include "listing/LineWriter.h"

#include <array>

#include "listing/AtariSymbols.h"

namespace listing {

namespace {

// A first guess at the size of the lines, reserved at once: the plain listing
// and XA source of code take about 14 characters a byte.
constexpr std::size_t expectedSizePerByte = 16;

// The string is grown a step ahead of the lines, within the room reserved:
// growing fills the new room with zeros, which is work thrown away past the
// last line, and each step costs a call.
constexpr std::size_t roomStep = 16 * lineRoom;

}  // namespace

const char* OperandSymbol(const cpu::OpcodeInfo& info, int operandBytes, uint8_t byte1, uint8_t byte2,
                          uint32_t symbolMask) {
  if (operandBytes == 0 || info.mode == cpu::AddrMode::Relative || info.mode == cpu::AddrMode::Immediate)
    return nullptr;
  const int32_t value = operandBytes == 1 ? byte1 : byte1 | byte2 << 8;
  return FindSymbol(value, info.access == cpu::Access::Write ? 1 : 0, symbolMask);
}

LineWriter::LineWriter(std::string& out, SyntaxMode syntax, std::size_t byteCount, std::size_t sizeLimit)
    : out(out), used(out.size()), sizeLimit(sizeLimit), dialect(DialectOf(syntax)) {
  const std::size_t toLimit = sizeLimit - std::min(sizeLimit, used);
  // Room for the line that reaches the limit, and the empty line after it.
  out.reserve(used + std::min(byteCount * expectedSizePerByte, toLimit) + 2 * lineRoom);
}

LineWriter::~LineWriter() { out.resize(used); }

void LineWriter::Grow() { out.resize(std::min(used + roomStep, std::max(out.capacity(), used + lineRoom))); }

void LineWriter::Equate(std::string_view name, std::string_view base, uint16_t distance) {
  char* at = linetext::Put(Room(), name);
  at = linetext::Put(at, dialect.equate);
  at = linetext::Put(at, base);
  at = linetext::Put(at, '+');
  // The distance in decimal: up to the length of a text line.
  std::array<char, 5> digits{};
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + distance % 10);
    distance = static_cast<uint16_t>(distance / 10);
  } while (distance > 0);
  while (count > 0) at = linetext::Put(at, digits[--count]);
  EndLine(at);
}

void LineWriter::Comment(std::string_view text) {
  if (out.size() - used < text.size() + lineRoom) out.resize(used + text.size() + lineRoom);
  EndLine(linetext::Put(linetext::Put(out.data() + used, "; "), text));
}

void LineWriter::EndInstruction(uint8_t opcode) {
  if (cpu::OpcodeTable[opcode].flow == cpu::Flow::Return) EndLine(Room());
}

}  // namespace listing
