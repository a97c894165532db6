/*
 * Checks hexadecimal writing and reading against tables of cases, with the C library's printf and
 * scanf as a second opinion where they apply. The two readers are held to different rules: one
 * accepts only a complete run of digits up to a limit, the other converts a leading number and
 * ignores what follows.
 */
#include "text/Hex.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string Put(uint32_t value, std::size_t digits, text::HexCase letters = text::HexCase::Upper) {
  // The extra # is a guard: a writer that goes one digit too far overwrites it, and the returned
  // end must point exactly at it.
  std::string out(digits + 1, '#');
  char* end = text::PutHex(out.data(), value, digits, letters);
  EXPECT_EQ(end, out.data() + digits);
  return out;
}

TEST(Hex, WritersGiveTheDigitsOfPrintf) {
  struct Case {
    uint32_t value;
    std::size_t minDigits;
    text::HexCase letters;
    const char* format;
  };
  // The width is a minimum, so 0x10000 at four digits gives 10000 uncut, while 0xcd at eight gives
  // 000000cd. A width of zero still writes one digit for the value 0.
  const std::vector<Case> cases = {
      {0, 4, text::HexCase::Upper, "%04X"},         {0x2E0, 4, text::HexCase::Upper, "%04X"},
      {0xFFFF, 4, text::HexCase::Upper, "%04X"},    {0x10000, 4, text::HexCase::Upper, "%04X"},
      {0xAB, 2, text::HexCase::Upper, "%02X"},      {0x1AB, 2, text::HexCase::Upper, "%02X"},
      {0, 1, text::HexCase::Upper, "%01X"},         {0xFFFFFFFF, 4, text::HexCase::Upper, "%04X"},
      {0x1234abcd, 8, text::HexCase::Lower, "%08x"}, {0xcd, 8, text::HexCase::Lower, "%08x"},
      {0, 0, text::HexCase::Upper, "%00X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.format << " of " << c.value);
    std::array<char, 16> expected{};
    std::snprintf(expected.data(), expected.size(), c.format, c.value);
    EXPECT_EQ(text::Hex(c.value, c.minDigits, c.letters), expected.data());
  }
  // The buffer writers give exactly the digits asked for, the low ones.
  EXPECT_EQ(Put(0x12345, 4), "2345#");
  EXPECT_EQ(Put(0xBEEF, 4, text::HexCase::Lower), "beef#");
  EXPECT_EQ(Put(0x7, 2), "07#");
  std::string pair = "##";
  text::PutHex2(pair.data(), 0x9B);
  EXPECT_EQ(pair, "9B");
  std::string word = "####";
  text::PutHex4(word.data(), 0x02E0);
  EXPECT_EQ(word, "02E0");
  // Each table entry must spell its own index, so entry 0x1F holds 1F.
  for (std::size_t value = 0; value < text::hexPairs.size(); ++value)
    EXPECT_EQ(std::string(text::hexPairs[value].data(), 2), text::Hex(static_cast<uint32_t>(value), 2));
}

TEST(Hex, BytesAreTwoDigitsEach) {
  // Values below 0x10 show that the leading zero of each byte is kept.
  const std::array<uint8_t, 4> bytes = {0x00, 0x0F, 0xA0, 0xFF};
  EXPECT_EQ(text::HexBytes(bytes, text::HexCase::Lower), "000fa0ff");
  EXPECT_EQ(text::HexBytes(bytes, text::HexCase::Upper), "000FA0FF");
  EXPECT_EQ(text::HexBytes({}, text::HexCase::Lower), "");
}

TEST(Hex, DigitValues) {
  for (int c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    const std::size_t upper = text::upperHexDigits.find(ch);
    const std::size_t lower = text::lowerHexDigits.find(ch);
    // The digits 0 to 9 stand in both strings at the same place; only the letters need the second
    // search.
    const int expected = upper != std::string_view::npos   ? static_cast<int>(upper)
                         : lower != std::string_view::npos ? static_cast<int>(lower)
                                                           : -1;
    // The NUL character must give -1 whatever the searches return for it.
    EXPECT_EQ(text::HexDigitValue(ch), c == 0 ? -1 : expected) << c;
  }
}

// A whole text of digits, as the hints file takes an address.
TEST(Hex, ParseTakesOnlyAWholeTextOfDigits) {
  struct Case {
    std::string_view text;
    std::optional<uint32_t> value;
  };
  // The limit is four digits, so 12345 is refused though its value would fit the result. The last
  // case passes its length explicitly; otherwise the text would end at the NUL and read as a valid
  // 20.
  const std::vector<Case> cases = {
      {"0", 0},         {"2000", 0x2000}, {"ffff", 0xFFFF}, {"aBcD", 0xABCD}, {"1", 1},
      {"", std::nullopt}, {"12345", std::nullopt}, {"12g4", std::nullopt}, {"$2000", std::nullopt},
      {" 200", std::nullopt}, {"200 ", std::nullopt}, {"-1", std::nullopt}, {"0x20", std::nullopt},
      {std::string_view("20\0", 3), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "\"" << c.text << "\"");
    EXPECT_EQ(text::ParseHex(c.text, 4), c.value);
  }
  EXPECT_EQ(text::ParseHex("12345678", 8), 0x12345678u);
  EXPECT_EQ(text::ParseHex("123456789", 8), std::nullopt);
}

// What scanf's "%X" converts, and what it refuses: the table of the -gaps value.
TEST(Hex, ScanReadsAsScanfDoes) {
  struct Case {
    const char* text;
    std::optional<uint32_t> value;
  };
  // Blanks, a sign and 0x may come before the digits, and reading stops at the first other
  // character: 7z gives 7. A minus wraps in 32 bits, so -5 gives 0xFFFFFFFB. Without any digit
  // there is no value.
  const std::vector<Case> cases = {
      {"0", 0u},
      {"1f", 0x1Fu},
      {"1F", 0x1Fu},
      {"0x10", 0x10u},
      {"0X10", 0x10u},
      {"0x", 0u},
      {"0xg", 0u},
      {"0x-1", 0u},
      {"+1f", 0x1Fu},
      {" -5", 0u - 5u},
      {" -0x10", 0u - 0x10u},
      {"\t1A", 0x1Au},
      {"\n\v\f\r 2", 2u},
      {"7z", 7u},
      {"FFFF0", 0xFFFF0u},
      {"ffffffff", 0xFFFFFFFFu},
      {"100000000", 0u},           // past 32 bits: the low 32 bits
      {"123456789ABCDEF0123", 0xCDEF0123u},
      {"0x0x1", 0u},
      {"x1", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {" + 1", std::nullopt},
      {"zz", std::nullopt},
      {"g", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"$10", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "\"" << c.text << "\"");
    EXPECT_EQ(text::ScanHex(c.text), c.value);
    unsigned int scanned = 0;
    EXPECT_EQ(std::sscanf(c.text, "%X", &scanned) == 1, c.value.has_value());
    // Whether a number was found is compared for every case, the number itself only up to nine
    // characters. That leaves out the 19-digit case, whose 76 bits overflow even a 64-bit
    // conversion in the library.
    if (c.value && std::string_view(c.text).size() <= 9) {
      EXPECT_EQ(scanned, *c.value);
    }
  }
}

}  // namespace
