#pragma once
// Which bytes read as text: runs of printable ATASCII, the characters that
// mean the same in ATASCII and ASCII (blank, digits, letters, punctuation),
// and, for screen memory, ANTIC's screen codes of the same characters.

#include <array>
#include <cstdint>
#include <span>

namespace trace {

// $20-$5F and $61-$7A. $60 and $7B-$7F are graphics and cursor controls.
// A table, since the trace asks it of every byte of memory more than once.
inline constexpr std::array<bool, 256> textCharacters = [] {
  std::array<bool, 256> table{};
  for (std::size_t byte = 0; byte < table.size(); ++byte)
    table[byte] = (byte >= 0x20 && byte <= 0x5F) || (byte >= 0x61 && byte <= 0x7A);
  return table;
}();
constexpr bool IsTextCharacter(uint8_t byte) { return textCharacters[byte]; }

// The ATASCII character of a screen code (ANTIC's internal code, which the
// character set is ordered by): $00-$3F are ATASCII $20-$5F, $40-$5F the
// graphics $00-$1F, $60-$7F the same as in ATASCII; bit 7 is inverse video.
constexpr uint8_t AtasciiOfScreenCode(uint8_t code) {
  const auto plain = static_cast<uint8_t>(code & 0x7F);
  const auto atascii = plain < 0x40 ? plain + 0x20 : plain < 0x60 ? plain - 0x40 : plain;
  return static_cast<uint8_t>(atascii | (code & 0x80));
}

// The controls that stand inside strings without ending them: the carriage
// return of cc65's "\r", the clear screen $7D and the end of line $9B
// ("Hello from cc65",$0D,$9B,0).
constexpr bool IsLineControl(uint8_t byte) { return byte == 0x0D || byte == 0x7D || byte == 0x9B; }

// A screen code of a text character, in normal video; and of a letter. Tables,
// as the listing asks them of every byte of data.
inline constexpr std::array<uint8_t, 256> screenCodeKinds = [] {
  std::array<uint8_t, 256> table{};
  for (std::size_t code = 0; code < table.size(); ++code) {
    const uint8_t character = AtasciiOfScreenCode(static_cast<uint8_t>(code));
    const bool letter = (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z');
    table[code] = static_cast<uint8_t>((IsTextCharacter(character) ? 1 : 0) | (letter ? 2 : 0));
  }
  return table;
}();
constexpr bool IsScreenTextCode(uint8_t code) { return (screenCodeKinds[code] & 1) != 0; }
constexpr bool IsScreenLetter(uint8_t code) { return (screenCodeKinds[code] & 2) != 0; }

// The shortest run taken as text on its own, and the shortest when a string
// end ($00, or $9B, the ATASCII end of line) follows it.
inline constexpr std::size_t textRunMinimum = 4;
inline constexpr std::size_t endedTextRunMinimum = 3;

// Whether the printable bytes hold a word: three letters or more in a row,
// in one case or capitalised, with a vowel. Tables of numbers seldom do
// (a sine table "sgZOC9/%", notes "yrlf", a display list "pppG").
bool HoldsAWord(std::span<const uint8_t> bytes);

// Whether printable bytes are a table of numbers, word or not: eight or more
// that are each value of a range once (a permutation, "Z[XY^_\]RSPQ..."), or
// four or more without a letter that rise or fall ("!\"#$").
bool ReadsAsNumbers(std::span<const uint8_t> bytes);

// The length of the text that starts at bytes[0], or 0 when the printable run
// there does not read as text: no table of numbers, and four characters or
// more that hold a word, or that a string end follows; three before a string
// end when they are a word. Line controls between the run and its end
// ($0D,$9B) do not keep it from being ended. The run stops at the end of
// bytes, and at a character with bit 7 set, which a string may end with: it
// is text where the characters before it read so ("HELL",'O'+$80).
std::size_t TextRunAt(std::span<const uint8_t> bytes);

// The length of the screen codes that start at bytes[0] and read as text, or
// 0: five or more screen codes of text characters, not ending in a blank
// ($00), half of them capitals and none a small letter, that hold a word of
// four letters or two words and are no table of numbers.
std::size_t ScreenTextRunAt(std::span<const uint8_t> bytes);

}  // namespace trace
