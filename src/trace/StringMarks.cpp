#include "trace/StringMarks.h"

#include <array>

#include "trace/TextRuns.h"

namespace trace {

namespace {

constexpr uint32_t pointedTextMinimum = 2;
constexpr std::size_t stringMinimum = 5;  // printable characters of a string a way may not run through

bool EndsString(const Memory& memory, uint32_t address) {
  return address < addressCount && (memory[address] == 0x00 || memory[address] == 0x9B);
}

constexpr std::array<bool, 256> asciiLetters = [] {
  std::array<bool, 256> table{};
  for (std::size_t byte = 0; byte < table.size(); ++byte)
    table[byte] = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
  return table;
}();

}  // namespace

void MarkStrings(TraceState& state) {
  const Memory& memory = state.memory;
  for (uint32_t address = 0; address < addressCount;) {
    if (!IsTextCharacter(memory[address]) || !state.runnable[address]) {
      ++address;
      continue;
    }
    uint32_t end = address;
    std::size_t letters = 0;
    for (; end < addressCount && IsTextCharacter(memory[end]) && state.runnable[end]; ++end) {
      letters += asciiLetters[memory[end]] ? 1 : 0;
    }
    const std::size_t length = end - address;
    if (length >= stringMinimum && 2 * letters >= length && EndsString(memory, end)) {
      for (uint32_t at = address; at < end; ++at) state.flags[at] |= text;
    }
    address = end;
  }
}

bool PointsAtText(const Memory& memory, uint16_t address) {
  uint32_t end = address;
  while (end < addressCount && IsTextCharacter(memory[end])) ++end;
  return end - address >= pointedTextMinimum && EndsString(memory, end);
}

}  // namespace trace
