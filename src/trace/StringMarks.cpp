#include "trace/StringMarks.h"

#include <array>
#include <cstring>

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

constexpr uint64_t eachByte = 0x0101010101010101;

// Whether one of eight bytes ends a string: most runs of eight hold no $00
// or $9B. A byte is zero, alone or after the exclusive or with $9B, where
// the sum finds it.
bool HoldsAStringEnd(uint64_t eight) {
  constexpr uint64_t tops = eachByte * 0x80;
  const uint64_t eols = eight ^ (eachByte * 0x9B);
  return ((((eight - eachByte) & ~eight) | ((eols - eachByte) & ~eols)) & tops) != 0;
}

// Whether none of eight bytes is printable: all below $20, as the zeros of
// memory no segment loaded are.
bool AllBelowPrintable(uint64_t eight) { return (eight & (eachByte * 0xE0)) == 0; }

// The run of printable runnable bytes before end, which ends a string, is a
// string if it is long enough and half letters.
// Line controls ($0D, $7D, $9B) inside it are part of it, and count as
// characters of neither kind.
void MarkStringBefore(TraceState& state, uint32_t end) {
  const Memory& memory = state.memory;
  uint32_t first = end;
  std::size_t letters = 0;
  std::size_t length = 0;
  for (; first > 0 && state.runnable.Test(first - 1); --first) {
    const uint8_t byte = memory[first - 1];
    if (IsTextCharacter(byte)) {
      ++length;
      letters += asciiLetters[byte] ? 1 : 0;
    } else if (!IsLineControl(byte)) {
      break;
    }
  }
  while (first < end && IsLineControl(memory[first])) ++first;
  uint32_t last = end;
  while (last > first && IsLineControl(memory[last - 1])) --last;
  if (length >= stringMinimum && 2 * letters >= length) {
    for (uint32_t at = first; at < last; ++at) state.flags[at] |= text;
  }
}

}  // namespace

// A string is a run of printable runnable bytes that a string end follows:
// each end is looked for, and the run before it read backwards, so that
// only the bytes before ends are read twice. Eight bytes at a time are
// passed over that hold no end, or that end at most a run before them.
void MarkStrings(TraceState& state) {
  const Memory& memory = state.memory;
  for (uint32_t end = 0; end < addressCount; ++end) {
    if (end % 8 == 0) {
      uint64_t eight = 0;
      std::memcpy(&eight, memory.data() + end, sizeof eight);
      if (AllBelowPrintable(eight)) {
        if (EndsString(memory, end)) MarkStringBefore(state, end);
        end += 7;
        continue;
      }
      if (!HoldsAStringEnd(eight)) {
        end += 7;
        continue;
      }
    }
    if (EndsString(memory, end)) MarkStringBefore(state, end);
  }
}

bool PointsAtText(const Memory& memory, uint16_t address) {
  uint32_t end = address;
  uint32_t printable = 0;
  for (; end < addressCount && (IsTextCharacter(memory[end]) || IsLineControl(memory[end])); ++end)
    printable += IsTextCharacter(memory[end]) ? 1 : 0;
  const bool ended = EndsString(memory, end) || (end > address && memory[end - 1] == 0x9B);
  return printable >= pointedTextMinimum && ended;
}

}  // namespace trace
