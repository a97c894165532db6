#include "listing/LineWriter.h"

#include <array>

#include "listing/AtariSymbols.h"

namespace listing {

namespace {

// A first guess at the size of the lines, reserved at once: the plain listing
// and XA source of code take about 14 characters a byte.
constexpr std::size_t expectedSizePerByte = 16;

// Lines are handed over to the caller's string a room at a time; a small
// room stays in the first-level cache and costs a run few pages.
constexpr std::size_t roomSize = 4 * lineRoom;

thread_local LineRoom threadRoom;

}  // namespace

const char* OperandSymbol(const cpu::OpcodeInfo& info, int operandBytes, uint8_t byte1, uint8_t byte2,
                          uint32_t symbolMask) {
  if (operandBytes == 0 || info.mode == cpu::AddrMode::Relative || info.mode == cpu::AddrMode::Immediate)
    return nullptr;
  const int32_t value = operandBytes == 1 ? byte1 : byte1 | byte2 << 8;
  return FindSymbol(value, info.access == cpu::Access::Write ? 1 : 0, symbolMask);
}

LineWriter::LineWriter(std::string& out, SyntaxMode syntax, std::size_t byteCount, std::size_t sizeLimit)
    : out(out), sizeLimit(sizeLimit), dialect(DialectOf(syntax)), room(threadRoom.inUse ? &ownRoom : &threadRoom) {
  const std::size_t toLimit = sizeLimit - std::min(sizeLimit, out.size());
  // Room for the line that reaches the limit, and the empty line after it.
  out.reserve(out.size() + std::min(byteCount * expectedSizePerByte, toLimit) + 2 * lineRoom);
  HandOver(roomSize);
  // Taken once nothing can fail, since only a writer that was made gives it back.
  room->inUse = true;
}

LineWriter::~LineWriter() {
  out.append(room->bytes.get(), written);
  room->inUse = false;
}

void LineWriter::HandOver(std::size_t more) {
  out.append(room->bytes.get(), written);
  written = 0;
  if (room->size < more) {
    room->bytes = std::make_unique_for_overwrite<char[]>(more);
    room->size = more;
  }
  if (out.capacity() - out.size() < more) out.reserve(out.size() + room->size);
  reach = std::min(room->size, out.capacity() - out.size());
}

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
  if (reach - written < text.size() + lineRoom) HandOver(text.size() + lineRoom);
  EndLine(linetext::Put(linetext::Put(room->bytes.get() + written, "; "), text));
}

void LineWriter::EndInstruction(uint8_t opcode) {
  if (cpu::OpcodeTable[opcode].flow == cpu::Flow::Return) EndLine(Room());
}

}  // namespace listing
