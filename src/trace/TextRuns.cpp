#include "trace/TextRuns.h"

namespace trace {

namespace {

constexpr uint8_t stringEnd = 0x00;
constexpr uint8_t endOfLine = 0x9B;
constexpr std::size_t wordMinimum = 3;

bool IsUpper(uint8_t byte) { return byte >= 'A' && byte <= 'Z'; }
bool IsLower(uint8_t byte) { return byte >= 'a' && byte <= 'z'; }
bool IsVowel(uint8_t byte) {
  switch (byte | 0x20) {
    case 'a':
    case 'e':
    case 'i':
    case 'o':
    case 'u': return true;
    default: return false;
  }
}

// A run of letters is a word when it is written as words are: all capitals,
// all small letters, or a capital and then small letters.
bool IsWord(std::span<const uint8_t> letters) {
  if (letters.size() < wordMinimum) return false;
  bool vowel = false;
  bool upper = false;
  bool lower = false;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    vowel = vowel || IsVowel(letters[i]);
    if (i == 0) continue;
    upper = upper || IsUpper(letters[i]);
    lower = lower || IsLower(letters[i]);
  }
  const bool oneCase = !(upper && lower) && !(IsLower(letters[0]) && upper);
  return vowel && oneCase;
}

}  // namespace

bool HoldsAWord(std::span<const uint8_t> bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = at;
    while (end < bytes.size() && (IsUpper(bytes[end]) || IsLower(bytes[end]))) ++end;
    if (IsWord(bytes.subspan(at, end - at))) return true;
    at = end + 1;
  }
  return false;
}

std::size_t TextRunAt(std::span<const uint8_t> bytes) {
  std::size_t length = 0;
  while (length < bytes.size() && IsTextCharacter(bytes[length])) ++length;
  if (length < endedTextRunMinimum) return 0;
  std::size_t after = length;
  bool endOfLineSeen = false;
  for (; after < bytes.size() && IsLineControl(bytes[after]); ++after) endOfLineSeen = endOfLineSeen || bytes[after] == endOfLine;
  const bool ended = endOfLineSeen || (after < bytes.size() && bytes[after] == stringEnd);
  if (ended && length >= textRunMinimum) return length;
  if (!ended && length < textRunMinimum) return 0;
  return HoldsAWord(bytes.first(length)) ? length : 0;
}

}  // namespace trace
