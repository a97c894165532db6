#pragma once
// Building listing lines in room sized for the longest line: no allocation
// and no printf per line. Each helper returns the position after
// what it wrote. The position goes by value: a cursor kept in memory would be
// reloaded and stored around every character, since a char store may alias it.

#include <algorithm>
#include <cstdint>
#include <string_view>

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

// A text of two characters at most, a character at a time: a copy of a text
// whose length is not known costs a call, and a caller that may make one
// saves its registers on every path.
inline char* PutShort(char* at, std::string_view text) {
  if (!text.empty()) at[0] = text[0];
  if (text.size() > 1) at[1] = text[1];
  return at + text.size();
}

}  // namespace linetext
