#pragma once
// Building listing lines in a buffer sized for the longest line: no
// allocation and no printf per line. Each helper returns the position after
// what it wrote. The position goes by value: a cursor kept in memory would be
// reloaded and stored around every character, since a char store may alias it.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "file/Console.h"

namespace linetext {

inline constexpr std::string_view hexDigits = "0123456789ABCDEF";

// "00" to "FF": both digits of a byte in one lookup.
inline constexpr std::array<std::array<char, 2>, 256> hexPairs = [] {
  std::array<std::array<char, 2>, 256> pairs{};
  for (std::size_t value = 0; value < pairs.size(); ++value)
    pairs[value] = {hexDigits[value >> 4], hexDigits[value & 0x0F]};
  return pairs;
}();

inline char* Put(char* at, char c) {
  *at = c;
  return at + 1;
}

inline char* Put(char* at, std::string_view text) { return std::copy(text.begin(), text.end(), at); }

inline char* PutHex2(char* at, uint8_t value) { return std::copy_n(hexPairs[value].data(), 2, at); }

inline char* PutHex4(char* at, uint16_t value) {
  at = PutHex2(at, static_cast<uint8_t>(value >> 8));
  return PutHex2(at, static_cast<uint8_t>(value));
}

// Lines are gathered here and handed to the console a block at a time: one
// call and one copy for many lines.
struct LineBlock {
  std::array<char, 4096> text;
  std::size_t used = 0;
};

inline void Flush(LineBlock& block) {
  console::Out(std::string_view(block.text.data(), block.used));
  block.used = 0;
}

}  // namespace linetext
