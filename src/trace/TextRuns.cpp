#include "trace/TextRuns.h"

namespace trace {

namespace {

constexpr uint8_t stringEnd = 0x00;
constexpr uint8_t endOfLine = 0x9B;

}  // namespace

std::size_t TextRunAt(std::span<const uint8_t> bytes) {
  std::size_t length = 0;
  while (length < bytes.size() && IsTextCharacter(bytes[length])) ++length;
  if (length >= textRunMinimum) return length;
  const bool ended = length < bytes.size() && (bytes[length] == stringEnd || bytes[length] == endOfLine);
  return ended && length >= endedTextRunMinimum ? length : 0;
}

}  // namespace trace
