/*
 * Checks the path of hints from text to a Hints record and back, then the recognition of text
 * runs. ParseHints gives 1 on success, or 0 with the line and message in a HintError. It also
 * takes a test for system names, by which a label can be refused. FormatHints writes the record in
 * one fixed layout, so parsing its output and writing again must give the same text.
 */
#include "trace/HintsFile.h"

#include <gtest/gtest.h>

#include <string>

#include "trace/TextRuns.h"

namespace trace {
namespace {

// Lets every label name through, so that tests about other items cannot fail on a reserved name.
bool NoSystemName(std::string_view) { return false; }

TEST(HintsFile, ReadsEveryItem) {
  Hints hints;
  HintError error;
  // The optional parts are mixed on purpose: CRLF and LF ends, a leading tab, addresses with and
  // without '$', both letter cases, short numbers, and a last line without a newline.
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
  // Lines count from 1.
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
  ASSERT_EQ(ParseHints("words 3000-3003\ncode 2000-2FFF\nentry 2000\nlabel 2000 Main\nlabel 3000 table_1\n"
                       "inline $2100 eol\ninline 2200 zero\ninline 2300 bit7\ninline 2400 012\n",
                       NoSystemName, hints, error),
            1);
  ASSERT_EQ(hints.inlines.size(), 4u);
  EXPECT_EQ(hints.inlines[0].address, 0x2100);
  EXPECT_EQ(hints.inlines[0].rule, InlineRule{InlineEnd::EndOfLine});
  // The count is decimal even with a leading zero: 012 is twelve, not octal ten, and is written
  // back as 12.
  EXPECT_EQ(hints.inlines[3].rule, (InlineRule{InlineEnd::Count, 12}));
  EXPECT_EQ(hints.inlines[3].line, 9u);
  const std::string text = FormatHints(hints, "a comment");
  // The output is grouped by kind, not by input order: ranges, entries, inline rules, labels. The
  // code range comes before the words range, though it was read after it. Addresses lose their
  // '$'.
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
  ASSERT_EQ(ParseHints("comment 2000   the main loop:\tcalls   ; not this\n"
                       "comment $2000 \"quotes\", 'and' {braces} */ stay\n",
                       NoSystemName, hints, error),
            1)
      << error.text;
  ASSERT_EQ(hints.comments.size(), 2u);
  EXPECT_EQ(hints.comments[0].address, 0x2000);
  // Blanks before the text and before the ';' are dropped, but the tab inside stays.
  EXPECT_EQ(hints.comments[0].text, "the main loop:\tcalls");
  EXPECT_EQ(hints.comments[1].text, "\"quotes\", 'and' {braces} */ stay");
  EXPECT_EQ(hints.comments[1].line, 2u);
  // Two comments for one address are both kept, in the order read.
  EXPECT_EQ(FormatHints(hints, "c"),
            "; c\n"
            "comment 2000 the main loop:\tcalls\n"
            "comment 2000 \"quotes\", 'and' {braces} */ stay\n");
  // What XA would read even in a comment, and what no source line holds.
  const std::string refused = "the comment may hold only printable characters, and no '\\' or '/*'";
  for (const char* text : {"comment 2000 a\\\n", "comment 2000 a /* b\n", "comment 2000 caf\xC3\xA9\n"}) {
    EXPECT_EQ(ParseHints(text, NoSystemName, hints, error), 0) << text;
    EXPECT_EQ(error.text, refused) << text;
  }
}

TEST(HintsFile, NamesTheSystemsNamesThroughTheTestGiven) {
  Hints hints;
  HintError error;
  EXPECT_EQ(ParseHints("label 2000 CIOV\n", NoSystemName, hints, error), 1);
  // The same label passes or fails by the given test alone.
  EXPECT_EQ(ParseHints("label 2000 CIOV\n", [](std::string_view name) { return name == "CIOV"; }, hints, error), 0);
  EXPECT_EQ(error.line, 1u);
  EXPECT_EQ(error.text, "'CIOV' is an Atari system name");
  // A null test reserves no names.
  EXPECT_EQ(ParseHints("label 2000 CIOV\n", nullptr, hints, error), 1);
}

// The length returned leaves out the end byte: "ATARI" before $9B gives 5, not 6. Three characters
// count only when an end follows, so "ABC" alone gives 0 and "ABC" before a zero gives 3.
TEST(TextRuns, TextIsFourPrintablesOrThreeBeforeAnEnd) {
  const auto run = [](std::string_view text) {
    return TextRunAt(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  };
  EXPECT_EQ(run("ATARI\x9B"), 5u);
  EXPECT_EQ(run("ABC"), 0u);
  // The explicit length keeps the zero in the view; built from the literal alone, it would stop
  // before it and be the "ABC" case again.
  EXPECT_EQ(run(std::string_view("ABC\0", 4)), 3u);
  EXPECT_EQ(run("AB\x9B"), 0u);
  EXPECT_EQ(run("%d \x9B"), 3u);
  // The backquote is no text character and cuts the run to two.
  EXPECT_EQ(run("ab`cd"), 0u);
  EXPECT_EQ(run(""), 0u);
  EXPECT_TRUE(IsTextCharacter(' '));
  EXPECT_TRUE(IsTextCharacter('_'));
  EXPECT_TRUE(IsTextCharacter('z'));
  EXPECT_FALSE(IsTextCharacter('`'));
  // '{' comes directly after 'z', so this pins the upper edge of the lower-case letters.
  EXPECT_FALSE(IsTextCharacter('{'));
  EXPECT_FALSE(IsTextCharacter(0x9B));
}

}  // namespace
}  // namespace trace
