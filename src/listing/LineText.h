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
#include "text/Hex.h"

namespace linetext {

using text::hexPairs;
using text::PutHex2;
using text::PutHex4;

inline char* Put(char* at, char c) {
  *at = c;
  return at + 1;
}

inline char* Put(char* at, std::string_view text) { return std::copy(text.begin(), text.end(), at); }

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
