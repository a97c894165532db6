/*
 * Turns numbers and bytes into hexadecimal text and back. The writers size the string first and
 * let PutHex fill it in place. Both parsers rest on ReadHexDigits: ParseHex insists that the whole
 * text is digits, ScanHex allows a lead-in and ignores what follows.
 */
#include "text/Hex.h"

#include <cctype>

namespace text {

std::string Hex(uint32_t value, std::size_t minDigits, HexCase letters) {
  // Zero still takes one digit, and stopping at 8 avoids a shift by the full 32 bits. $1A5 needs 3
  // digits; with minDigits 4 the prefilled zero in front gives 01A5.
  std::size_t digits = 1;
  while (digits < 8 && value >> (4 * digits) != 0) ++digits;
  std::string out(std::max(digits, minDigits), '0');
  PutHex(out.data() + out.size() - digits, value, digits, letters);
  return out;
}

std::string HexBytes(std::span<const uint8_t> bytes, HexCase letters) {
  std::string out(bytes.size() * 2, '\0');
  char* at = out.data();
  for (const uint8_t byte : bytes) at = PutHex(at, byte, 2, letters);
  return out;
}

HexDigits ReadHexDigits(std::string_view text) {
  HexDigits digits;
  for (; digits.count < text.size() && HexDigitValue(text[digits.count]) >= 0; ++digits.count)
    digits.value = digits.value << 4 | static_cast<uint32_t>(HexDigitValue(text[digits.count]));
  return digits;
}

std::optional<uint32_t> ParseHex(std::string_view text, std::size_t maxDigits) {
  const HexDigits digits = ReadHexDigits(text);
  // Leading zeros count towards maxDigits: "00FF" is refused when 2 are allowed.
  if (digits.count == 0 || digits.count != text.size() || digits.count > maxDigits) return std::nullopt;
  return digits.value;
}

std::optional<uint32_t> ScanHex(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  bool converted = false;
  if (at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) {
    converted = true;  // the 0 counts even when no digit follows the x
    // For "0xG" only the 0 is passed, the digit run at the x is empty and the result is 0.
    at += at + 2 < text.size() && HexDigitValue(text[at + 2]) >= 0 ? 2 : 1;
  }
  const HexDigits digits = ReadHexDigits(text.substr(at));
  if (!converted && digits.count == 0) return std::nullopt;
  // A minus wraps modulo 2^32: "-0x10" gives $FFFFFFF0.
  return negative ? 0u - digits.value : digits.value;
}

}  // namespace text
