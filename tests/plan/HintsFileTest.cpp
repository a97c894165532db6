/*
 * Runs hint text through ParseHints and checks the items it fills in, the 1 or 0 it returns and,
 * on a refusal, the error's text. FormatHints then turns parsed items back into text, and parsing
 * and formatting that text again must give the same text, so a change to the syntax has to be made
 * on both sides. The last two tests use no hints: they hand literal bytes to the trace helpers
 * that measure runs of text and turn screen codes into ATASCII.
 */
#include "plan/HintsFile.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

#include "trace/TextRuns.h"

namespace plan {
namespace {

// Passed to ParseHints as the test for reserved names; it claims none, so no label is refused for
// its name.
bool NoSystemName(std::string_view, uint16_t) { return false; }

TEST(HintsFile, ReadsEveryItem) {
  Hints hints;
  HintError error;
  // Addresses are hex in either case, with or without a $, and may have fewer than four digits:
  // 0-F is $0000-$000F. Blanks may be tabs, a line may end in CR LF, and the last line needs no
  // line end.
  ASSERT_EQ(ParseHints("code 2000-20ff\r\n"
                       "\tdata  $3000-$3001 ; two bytes\n"
                       "text 0-F\n"
                       "words FFFE-FFFF\n"
                       "entry $a000\n"
                       "label 2000 Main\n"
                       "; the end",
                       NoSystemName, hints, error),
            1)
      << error.text;
  ASSERT_EQ(hints.ranges.size(), 4u);
  EXPECT_EQ(hints.ranges[0].kind, HintKind::Code);
  EXPECT_EQ(hints.ranges[0].first, 0x2000);
  EXPECT_EQ(hints.ranges[0].last, 0x20FF);
  EXPECT_EQ(hints.ranges[1].kind, HintKind::Data);
  // Lines are counted from 1, so the range on the second line has 2.
  EXPECT_EQ(hints.ranges[1].line, 2u);
  EXPECT_EQ(hints.ranges[2].first, 0x0000);
  EXPECT_EQ(hints.ranges[2].last, 0x000F);
  EXPECT_EQ(hints.ranges[3].kind, HintKind::Words);
  ASSERT_EQ(hints.entries.size(), 1u);
  EXPECT_EQ(hints.entries[0].address, 0xA000);
  ASSERT_EQ(hints.labels.size(), 1u);
  EXPECT_EQ(hints.labels[0].name, "Main");
  EXPECT_EQ(hints.labels[0].line, 6u);
}

TEST(HintsFile, WritesWhatItReads) {
  Hints hints;
  HintError error;
  // The words range is read before the code range at the lower address, but is written after it
  // below.
  ASSERT_EQ(ParseHints("words 3000-3003\ncode 2000-2FFF\nentry 2000\nlabel 2000 Main\nlabel 3000 table_1\n"
                       "inline $2100 eol\ninline 2200 zero\ninline 2300 bit7\ninline 2400 012\n",
                       NoSystemName, hints, error),
            1);
  ASSERT_EQ(hints.inlines.size(), 4u);
  EXPECT_EQ(hints.inlines[0].address, 0x2100);
  EXPECT_EQ(hints.inlines[0].rule, trace::InlineRule{trace::InlineEnd::EndOfLine});
  // A count is decimal even with a leading zero: 012 is twelve, and is written back as 12.
  EXPECT_EQ(hints.inlines[3].rule, (trace::InlineRule{trace::InlineEnd::Count, 12}));
  EXPECT_EQ(hints.inlines[3].line, 9u);
  const std::string text = FormatHints(hints, "a comment");
  EXPECT_EQ(text,
            "; a comment\n"
            "code 2000-2FFF\n"
            "words 3000-3003\n"
            "entry 2000\n"
            "inline 2100 eol\n"
            "inline 2200 zero\n"
            "inline 2300 bit7\n"
            "inline 2400 12\n"
            "label 2000 Main\n"
            "label 3000 table_1\n");
  Hints again;
  ASSERT_EQ(ParseHints(text, NoSystemName, again, error), 1);
  EXPECT_EQ(FormatHints(again, "a comment"), text);
}

TEST(HintsFile, ACommentIsTheRestOfItsLine) {
  Hints hints;
  HintError error;
  // The blanks before the text and those before the semicolon are dropped, while a tab inside the
  // text stays.
  ASSERT_EQ(ParseHints("comment 2000   the main loop:\tcalls   ; not this\n"
                       "comment $2000 \"quotes\", 'and' {braces} */ stay\n",
                       NoSystemName, hints, error),
            1)
      << error.text;
  // Two comments at one address are both kept, in the order read.
  ASSERT_EQ(hints.comments.size(), 2u);
  EXPECT_EQ(hints.comments[0].address, 0x2000);
  EXPECT_EQ(hints.comments[0].text, "the main loop:\tcalls");
  EXPECT_EQ(hints.comments[1].text, "\"quotes\", 'and' {braces} */ stay");
  EXPECT_EQ(hints.comments[1].line, 2u);
  EXPECT_EQ(FormatHints(hints, "c"),
            "; c\n"
            "comment 2000 the main loop:\tcalls\n"
            "comment 2000 \"quotes\", 'and' {braces} */ stay\n");
  // What XA would read even in a comment, and what no source line holds.
  const std::string refused = "the comment may hold only printable characters, and no '\\' or '/*'";
  // The last text is refused for its two bytes above $7F; a tab, as accepted above, is not
  // refused.
  for (const char* text : {"comment 2000 a\\\n", "comment 2000 a /* b\n", "comment 2000 caf\xC3\xA9\n"}) {
    EXPECT_EQ(ParseHints(text, NoSystemName, hints, error), 0) << text;
    EXPECT_EQ(error.text, refused) << text;
  }
}

// "at init N:" gives every kind of item the init call whose memory it
// describes; the items of different moments are held against those of their
// own moment only, and are written back after those of the end.
TEST(HintsFile, AtInitNamesTheCallOfEveryItem) {
  Hints hints;
  HintError error;
  // An item without the prefix gets moment 0, the end. The code range and the data range of init 2
  // overlap, which is accepted because their moments differ. Only the prefix's colon is taken off,
  // so the one inside the comment's text stays.
  ASSERT_EQ(ParseHints("code 0600-060F\n"
                       "at init 2: data 0600-0605\n"
                       "at  init\t12: text 0606-060F ; its text\n"
                       "at init 2: words 0608-0609\n"
                       "at init 2: entry 0606\n"
                       "at init 1: inline 0600 zero\n"
                       "inline 0600 eol\n"
                       "at init 3: label 0600 setup\n"
                       "at init 3: comment 0600 the colours: set once\n"
                       "at init 2: runs 0610-061F at $C000\n"
                       "runs 0610-061f at 0700\n",
                       NoSystemName, hints, error),
            1)
      << error.text;
  ASSERT_EQ(hints.ranges.size(), 4u);
  EXPECT_EQ(hints.ranges[0].moment, 0u);
  EXPECT_EQ(hints.ranges[1].moment, 2u);
  EXPECT_EQ(hints.ranges[2].moment, 12u);
  EXPECT_EQ(hints.ranges[2].kind, HintKind::Text);
  EXPECT_EQ(hints.ranges[3].line, 4u);
  ASSERT_EQ(hints.entries.size(), 1u);
  EXPECT_EQ(hints.entries[0].moment, 2u);
  ASSERT_EQ(hints.inlines.size(), 2u);
  EXPECT_EQ(hints.inlines[0].moment, 1u);
  EXPECT_EQ(hints.inlines[1].moment, 0u);
  ASSERT_EQ(hints.labels.size(), 1u);
  EXPECT_EQ(hints.labels[0].moment, 3u);
  ASSERT_EQ(hints.comments.size(), 1u);
  EXPECT_EQ(hints.comments[0].text, "the colours: set once");
  EXPECT_EQ(hints.comments[0].moment, 3u);
  ASSERT_EQ(hints.runs.size(), 2u);
  EXPECT_EQ(hints.runs[0], (HintRuns{0x0610, 0x061F, 0xC000, 10, 2}));
  EXPECT_EQ(hints.runs[1], (HintRuns{0x0610, 0x061F, 0x0700, 11, 0}));
  // Ranges are ordered by moment as a number, so the words of init 2, read after the text of init
  // 12, are written before it. The inlines and the runs stay in the order read, here with the item
  // of the end second.
  const std::string text = FormatHints(hints, "c");
  EXPECT_EQ(text,
            "; c\n"
            "code 0600-060F\n"
            "at init 2: data 0600-0605\n"
            "at init 2: words 0608-0609\n"
            "at init 12: text 0606-060F\n"
            "at init 2: entry 0606\n"
            "at init 1: inline 0600 zero\n"
            "inline 0600 eol\n"
            "at init 3: label 0600 setup\n"
            "at init 3: comment 0600 the colours: set once\n"
            "at init 2: runs 0610-061F at C000\n"
            "runs 0610-061F at 0700\n");
  Hints again;
  ASSERT_EQ(ParseHints(text, NoSystemName, again, error), 1) << error.text;
  EXPECT_EQ(FormatHints(again, "c"), text);
  // An entry in a data range of another moment is no conflict; in one of its own it is.
  EXPECT_EQ(ParseHints("data 0600-0605\nat init 1: entry 0600\n", NoSystemName, hints, error), 1);
  EXPECT_EQ(ParseHints("at init 1: data 0600-0605\nat init 1: entry 0600\n", NoSystemName, hints, error), 0);
  EXPECT_EQ(error.text, "entry 0600 lies in the data range of line 1");
}

TEST(HintsFile, NamesTheSystemsNamesThroughTheTestGiven) {
  Hints hints;
  HintError error;
  // The name is refused only if the function passed in claims it: with one that claims none, or
  // with nullptr, the same line parses.
  EXPECT_EQ(ParseHints("label 2000 CIOV\n", NoSystemName, hints, error), 1);
  EXPECT_EQ(ParseHints("label 2000 CIOV\n", [](std::string_view name, uint16_t) { return name == "CIOV"; }, hints, error), 0);
  EXPECT_EQ(error.line, 1u);
  EXPECT_EQ(error.text, "'CIOV' is an Atari system name");
  EXPECT_EQ(ParseHints("label 2000 CIOV\n", nullptr, hints, error), 1);
}

TEST(TextRuns, TextIsAPrintableRunThatReadsAsText) {
  const auto run = [](std::string_view text) {
    return trace::TextRunAt(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  };
  // Each length leaves out the end byte: ATARI followed by $9B gives 5, and 0 means no text begins
  // there. The strings with a zero byte are given their size, since a string_view made from the
  // bare literal would stop before the zero.
  const std::pair<std::string_view, std::size_t> cases[] = {
      {"ATARI\x9B", 5},                    // a word, ended
      {"ABC", 0},                          // too short unended
      {std::string_view("ABC\0", 4), 3},   // three letters of a word before an end
      {std::string_view("HI!\0", 4), 0},   // three before an end, no word
      {"AB\x9B", 0},
      {"%d \x9B", 0},
      {"%s: %d\x9B", 6},                   // four or more before an end
      {"12:30\x9B", 5},
      {"0123456789ABCDEF", 16},            // a word of capitals
      {"Score 10", 8},                     // a capitalised word
      {"sgZOC9/%", 0},                     // a sine table: no letters of one case
      {"yrlf", 0},                         // notes: no vowel
      {"02468:<>", 0},                     // colours
      {"B0Pppppp", 0},                     // a display list
      {"pppG", 0},
      {"ab`cd", 0},
      {"", 0},
  };
  for (const auto& [text, length] : cases) EXPECT_EQ(run(text), length) << text;
  // The word may begin after the first byte, as Load does at offset 2. LoAd changes case in the
  // middle and is no word.
  EXPECT_TRUE(trace::HoldsAWord(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>("x Load"), 6)));
  EXPECT_FALSE(trace::HoldsAWord(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>("LoAd"), 4)));
  EXPECT_TRUE(trace::IsTextCharacter(' '));
  EXPECT_TRUE(trace::IsTextCharacter('_'));
  EXPECT_TRUE(trace::IsTextCharacter('z'));
  // The backquote is $60, between the underscore at $5F and the lower-case letters from $61, so a
  // single range check from blank to z would wrongly let it in.
  EXPECT_FALSE(trace::IsTextCharacter('`'));
  EXPECT_FALSE(trace::IsTextCharacter('{'));
  // $9B ends a run without being part of its text.
  EXPECT_FALSE(trace::IsTextCharacter(0x9B));
}

TEST(TextRuns, ScreenCodesFollowTheCharacterSet) {
  // Screen code, its ATASCII character, whether it is text.
  const std::tuple<uint8_t, uint8_t, bool> cases[] = {
      {0x00, ' ', true},  {0x10, '0', true}, {0x21, 'A', true},  {0x3F, '_', true}, {0x40, 0x00, false},
      {0x5F, 0x1F, false}, {0x60, 0x60, false}, {0x61, 'a', true}, {0x7A, 'z', true}, {0xA1, 0xC1, false},
  };
  // Codes $00-$3F move up by $20 ($21 gives $41, 'A'), $40-$5F move down by $40 ($5F gives $1F),
  // and $60-$7F stay. The top bit is carried over: $A1 is $21 with it set and gives $C1, which
  // does not count as text.
  for (const auto& [code, atascii, text] : cases) {
    EXPECT_EQ(trace::AtasciiOfScreenCode(code), atascii) << int{code};
    EXPECT_EQ(trace::IsScreenTextCode(code), text) << int{code};
  }
}

}  // namespace
}  // namespace plan
