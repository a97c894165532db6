#pragma once
// Which bytes read as text: runs of printable ATASCII, the characters that
// mean the same in ATASCII and ASCII (blank, digits, letters, punctuation).

#include <cstdint>
#include <span>

namespace trace {

// $20-$5F and $61-$7A. $60 and $7B-$7F are graphics and cursor controls.
constexpr bool IsTextCharacter(uint8_t byte) {
  return (byte >= 0x20 && byte <= 0x5F) || (byte >= 0x61 && byte <= 0x7A);
}

// The shortest run taken as text on its own, and the shortest when a string
// end ($00, or $9B, the ATASCII end of line) follows it.
inline constexpr std::size_t textRunMinimum = 4;
inline constexpr std::size_t endedTextRunMinimum = 3;

// Printable runs this long are text wherever they stand: code has them only
// by rare chance.
inline constexpr std::size_t longTextRun = 16;

// The length of the text that starts at bytes[0], or 0 when the bytes there do
// not read as text. The run stops at the end of bytes.
std::size_t TextRunAt(std::span<const uint8_t> bytes);

}  // namespace trace
