#include "trace/TextRuns.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace trace {
namespace {

std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(TextRuns, LineControlsBeforeTheEndKeepARunEnded) {
  const std::pair<std::string_view, std::size_t> cases[] = {
      {std::string_view("Hi cc65\r\x9B\0", 10), 7},  // cc65's "\r\n"
      {"ABC\r\x9B", 3},                              // three before an end
      {"ABC\x7D\x9B", 3},                            // the clear screen
      {"%d: %d\r\xA9", 0},                           // a carriage return ends nothing
      {std::string_view("%d: %d\r\0", 8), 6},
  };
  for (const auto& [text, length] : cases) EXPECT_EQ(TextRunAt(Bytes(text)), length) << text;
  EXPECT_TRUE(IsLineControl(0x0D));
  EXPECT_TRUE(IsLineControl(0x7D));
  EXPECT_TRUE(IsLineControl(0x9B));
  EXPECT_FALSE(IsLineControl(0x00));
  EXPECT_FALSE(IsLineControl(0x0A));
}

TEST(TextRuns, AStringEndedByBitSevenIsTextWhereItsCharactersBeforeReadSo) {
  const std::pair<std::string_view, std::size_t> cases[] = {
      {"HELL\xCF", 4},  // HELLO: a word of four before the last character
      {"GAM\xC5", 0},   // GAME: three letters and one are too often none
      {"XYZQ\xD1", 0},  // no word
  };
  for (const auto& [text, length] : cases) EXPECT_EQ(TextRunAt(Bytes(text)), length) << text;
}

TEST(TextRuns, TablesOfNumbersAreNoText) {
  const std::pair<std::string_view, bool> cases[] = {
      {"Z[XY^_\\]RSPQVWTU", true},  // a permutation of $50-$5F, though RSPQVWTU reads as a word
      {"HGFEDCBA", true},           // each of A-H once
      {"!\"#$%", true},             // rising, no letters
      {"9876", true},               // falling
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", true},
      {"ABCDEFGG", false},          // a value twice
      {"ACEGIKMO", false},          // a range with gaps
      {"1357", true},               // rising odd digits
      {"1537", false},              // neither a range nor in order
      {"12:30", false},
      {"!\"#", false},              // too short
      {"ABCD", false},              // letters, too few for a permutation
  };
  for (const auto& [text, numbers] : cases) EXPECT_EQ(ReadsAsNumbers(Bytes(text)), numbers) << text;
  // An ended run that is such a table is bytes.
  EXPECT_EQ(TextRunAt(Bytes(std::string_view("Z[XY^_\\]RSPQVWTU\0", 17))), 0u);
  EXPECT_EQ(TextRunAt(Bytes(std::string_view("!\"#$%\0", 6))), 0u);
}

TEST(TextRuns, ScreenCodesReadAsTextWhereTheyHoldAWord) {
  const std::pair<std::string_view, std::size_t> cases[] = {
      {std::string_view("(%,,/\0007/2,$", 11), 11},     // HELLO WORLD
      {std::string_view("(%,,/\0\0\0", 8), 5},           // HELLO and blanks after it
      {"3#/2%", 5},                                      // SCORE
      {std::string_view("\0\0\0(%,,/", 8), 8},           // blanks first are part of it
      {"(%,,", 0},                                       // HELL: too short
      {std::string_view("4(%\0%.$", 7), 7},              // THE END: two words of three
      {std::string_view("?(%\0\x1F\x1D", 6), 0},        // _HE ?=: one word of three
      {"%Ebt", 0},                                       // small letters are ATASCII's
      {"x;GEU", 0},
      {"!\"#$%", 0},                                     // ABCDE, but a rising list of numbers
      {"-./0123", 0},                                    // MNOPQRS, but a rising list
      {"\xA8\xA5\xAC\xAC\xAF", 0},                      // inverse video
  };
  for (const auto& [text, length] : cases) EXPECT_EQ(ScreenTextRunAt(Bytes(text)), length) << text;
}

}  // namespace
}  // namespace trace
