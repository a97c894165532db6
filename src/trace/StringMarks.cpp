#include "trace/StringMarks.h"

#include <array>
#include <bit>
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

// The bytes of eight that may end a string, as the top bit of each: every
// $00 and $9B, and some bytes beside one (where the sum carries its borrow),
// which the caller tells apart. Most runs of eight hold none.
uint64_t MayEndStrings(uint64_t eight) {
  constexpr uint64_t tops = eachByte * 0x80;
  const uint64_t eols = eight ^ (eachByte * 0x9B);
  return (((eight - eachByte) & ~eight) | ((eols - eachByte) & ~eols)) & tops;
}

// Whether none of eight bytes is printable: all below $20, as the zeros of
// memory no segment loaded are.
bool AllBelowPrintable(uint64_t eight) { return (eight & (eachByte * 0xE0)) == 0; }

// Which of the eight bytes read into a word the lowest top bit of bits is
// in, counted from the first byte in memory.
uint32_t ByteOfTopBit(uint64_t bits) {
  const auto lowest = static_cast<uint32_t>(std::countr_zero(bits)) / 8;
  return std::endian::native == std::endian::little ? lowest : 7 - lowest;
}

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
// only the bytes before ends are read twice. Memory is read eight bytes at a
// time: of those all below printable only the first may end a run (one
// before them), and of the others only those that may end a string are
// looked at (in any order: a run's marks depend on no other's).
void MarkStrings(TraceState& state) {
  const Memory& memory = state.memory;
  static_assert(addressCount % 8 == 0);
  for (uint32_t at = 0; at < addressCount; at += 8) {
    uint64_t eight = 0;
    std::memcpy(&eight, memory.data() + at, sizeof eight);
    if (AllBelowPrintable(eight)) {
      if (EndsString(memory, at)) MarkStringBefore(state, at);
      continue;
    }
    for (uint64_t ends = MayEndStrings(eight); ends != 0; ends &= ends - 1) {
      const uint32_t end = at + ByteOfTopBit(ends);
      if (EndsString(memory, end)) MarkStringBefore(state, end);
    }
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
