#pragma once
// Hexadecimal numbers written and read: the one place that knows the digits.
// The writers put digits into a buffer and return the position after them, for
// the listing's lines, or return a string, for reports and names.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace text {

enum class HexCase : uint8_t { Upper, Lower };

inline constexpr std::string_view upperHexDigits = "0123456789ABCDEF";
inline constexpr std::string_view lowerHexDigits = "0123456789abcdef";

// "00" to "FF": both digits of a byte in one look-up, for the listing's byte columns.
inline constexpr std::array<std::array<char, 2>, 256> hexPairs = [] {
  std::array<std::array<char, 2>, 256> pairs{};
  for (std::size_t value = 0; value < pairs.size(); ++value)
    pairs[value] = {upperHexDigits[value >> 4], upperHexDigits[value & 0x0F]};
  return pairs;
}();

// The low `digits` hexadecimal digits of value, most significant first.
inline char* PutHex(char* at, uint32_t value, std::size_t digits, HexCase letters = HexCase::Upper) {
  const std::string_view set = letters == HexCase::Upper ? upperHexDigits : lowerHexDigits;
  for (std::size_t i = digits; i-- > 0; value >>= 4) at[i] = set[value & 0x0F];
  return at + digits;
}

inline char* PutHex2(char* at, uint8_t value) { return std::copy_n(hexPairs[value].data(), 2, at); }

inline char* PutHex4(char* at, uint16_t value) {
  at = PutHex2(at, static_cast<uint8_t>(value >> 8));
  return PutHex2(at, static_cast<uint8_t>(value));
}

// At least minDigits digits, zero padded, and as many more as value needs:
// printf's "%0*X" (or "%0*x").
std::string Hex(uint32_t value, std::size_t minDigits, HexCase letters = HexCase::Upper);

// Two digits a byte, in the order of the bytes.
std::string HexBytes(std::span<const uint8_t> bytes, HexCase letters);

// The value of a hexadecimal digit of either case, or -1.
constexpr int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The digits at the start of text, up to the first other character; the
// value keeps the low 32 bits of a longer number.
struct HexDigits {
  uint32_t value = 0;
  std::size_t count = 0;
};
HexDigits ReadHexDigits(std::string_view text);

// The whole of text as 1 to maxDigits hexadecimal digits, nothing else.
std::optional<uint32_t> ParseHex(std::string_view text, std::size_t maxDigits);

// A number as scanf's "%X" reads it: white space, a sign, an optional 0x,
// then digits up to the first other character, the rest ignored. A minus
// negates the value modulo 2^32. None when not even a digit can be read (the
// 0 of a 0x that no digit follows counts as one).
std::optional<uint32_t> ScanHex(std::string_view text);

}  // namespace text
