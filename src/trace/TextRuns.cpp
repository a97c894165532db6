#include "trace/TextRuns.h"

#include <algorithm>

namespace trace {

namespace {

constexpr uint8_t stringEnd = 0x00;
constexpr uint8_t endOfLine = 0x9B;
constexpr std::size_t wordMinimum = 3;
constexpr std::size_t permutationMinimum = 8;
constexpr std::size_t screenReadMaximum = 64;  // of a long run of screen codes, the first ones tell
constexpr std::size_t screenTextMinimum = 5;
constexpr uint8_t screenBlank = 0x00;

bool IsUpper(uint8_t byte) { return byte >= 'A' && byte <= 'Z'; }
bool IsLower(uint8_t byte) { return byte >= 'a' && byte <= 'z'; }
bool IsVowel(uint8_t byte) {
  // Bit 5 turns a capital into its small letter: $41 becomes $61.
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
    // The first letter's case is not counted, so "Load" sets lower alone, while "LOad" sets both
    // and fails.
    if (i == 0) continue;
    upper = upper || IsUpper(letters[i]);
    lower = lower || IsLower(letters[i]);
  }
  // The second half turns down "lOAD", where upper alone is set.
  const bool oneCase = !(upper && lower) && !(IsLower(letters[0]) && upper);
  return vowel && oneCase;
}

// Screen codes of random bytes hold a word of three letters too often: a
// word of four letters or more, or two words.
bool HoldsScreenWords(std::span<const uint8_t> characters) {
  std::size_t words = 0;
  for (std::size_t at = 0; at < characters.size();) {
    std::size_t end = at;
    while (end < characters.size() && IsUpper(characters[end])) ++end;
    const std::span<const uint8_t> letters = characters.subspan(at, end - at);
    if (IsWord(letters)) words += letters.size() > wordMinimum ? 2 : 1;
    at = end + 1;
  }
  return words >= 2;
}

}  // namespace

bool HoldsAWord(std::span<const uint8_t> bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = at;
    while (end < bytes.size() && (IsUpper(bytes[end]) || IsLower(bytes[end]))) ++end;
    if (IsWord(bytes.subspan(at, end - at))) return true;
    // The byte at end is no letter, so the next run can start after it.
    at = end + 1;
  }
  return false;
}

bool ReadsAsNumbers(std::span<const uint8_t> bytes) {
  if (bytes.size() >= permutationMinimum) {
    std::array<uint64_t, 4> seen{};
    uint8_t lowest = 0xFF;
    uint8_t highest = 0;
    bool distinct = true;
    for (const uint8_t byte : bytes) {
      const uint64_t bit = uint64_t{1} << (byte % 64);
      distinct = distinct && (seen[byte / 64] & bit) == 0;
      seen[byte / 64] |= bit;
      lowest = std::min(lowest, byte);
      highest = std::max(highest, byte);
    }
    if (distinct && std::size_t{highest} - lowest + 1 == bytes.size()) return true;
  }
  if (bytes.size() < textRunMinimum) return false;
  bool rising = true;
  bool falling = true;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (IsUpper(bytes[i]) || IsLower(bytes[i])) return false;
    if (i == 0) continue;
    rising = rising && bytes[i] > bytes[i - 1];
    falling = falling && bytes[i] < bytes[i - 1];
  }
  return rising || falling;
}

std::size_t TextRunAt(std::span<const uint8_t> bytes) {
  std::size_t length = 0;
  while (length < bytes.size() && IsTextCharacter(bytes[length])) ++length;
  if (length < endedTextRunMinimum) return 0;
  // A string ends at $00 or $9B, with line controls before it or not.
  std::size_t after = length;
  bool endOfLineSeen = false;
  for (; after < bytes.size() && IsLineControl(bytes[after]); ++after)
    endOfLineSeen = endOfLineSeen || bytes[after] == endOfLine;
  const bool ended = endOfLineSeen || (after < bytes.size() && bytes[after] == stringEnd);
  const std::span<const uint8_t> run = bytes.first(length);
  if (!ended && length < textRunMinimum) return 0;
  const bool text = (ended && length >= textRunMinimum) || HoldsAWord(run);
  return text && !ReadsAsNumbers(run) ? length : 0;
}

std::size_t ScreenTextRunAt(std::span<const uint8_t> bytes) {
  std::size_t length = 0;
  while (length < bytes.size() && IsScreenTextCode(bytes[length])) ++length;
  while (length > 0 && bytes[length - 1] == screenBlank) --length;
  if (length < screenTextMinimum) return 0;
  std::array<uint8_t, screenReadMaximum> characters{};
  const std::size_t read = std::min(length, characters.size());
  std::size_t letters = 0;
  for (std::size_t i = 0; i < read; ++i) {
    characters[i] = AtasciiOfScreenCode(bytes[i]);
    // Small letters have the same codes as in ATASCII, where text finds them.
    if (IsLower(characters[i])) return 0;
    letters += IsUpper(characters[i]) ? 1 : 0;
  }
  const std::span<const uint8_t> text(characters.data(), read);
  return 2 * letters >= read && HoldsScreenWords(text) && !ReadsAsNumbers(text) && !ReadsAsNumbers(bytes.first(read))
             ? length
             : 0;
}

}  // namespace trace
