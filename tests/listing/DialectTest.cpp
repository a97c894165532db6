#include "listing/Dialect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>
#include <string_view>

#include "trace/TextRuns.h"

namespace {

using listing::Dialect;
using listing::dialects;

std::string Name(const Dialect& dialect) {
  return dialect.switchName != nullptr ? dialect.switchName : "the plain listing";
}

std::size_t Count(std::string_view text, char c) { return static_cast<std::size_t>(std::ranges::count(text, c)); }

TEST(DialectTable, RowsStandInTheOrderOfTheSyntaxes) {
  for (const listing::SyntaxMode syntax :
       {listing::SyntaxMode::Plain, listing::SyntaxMode::Xa, listing::SyntaxMode::Xasm})
    EXPECT_EQ(listing::DialectOf(syntax).syntax, syntax);
  EXPECT_FALSE(listing::DialectOf(listing::SyntaxMode::Plain).isSource);
}

// The writers put what the row says without asking whether it is there.
TEST(DialectTable, SourceDialectsHaveEveryWordTheirSourceNeeds) {
  for (const Dialect& dialect : dialects) {
    if (!dialect.isSource) continue;
    SCOPED_TRACE(Name(dialect));
    for (const std::string_view word :
         {dialect.byteDirective, dialect.wordDirective, dialect.equate, dialect.originDirective,
          dialect.includeDirective, dialect.textOpen, dialect.itemSeparator, dialect.absolutePrefix,
          dialect.lowByteOpen, dialect.highByteOpen, dialect.reportPrefix})
      EXPECT_FALSE(word.empty());
    ASSERT_NE(dialect.symbolFile, nullptr);
    EXPECT_NE(std::string_view(dialect.symbolFile), "");
    // Neither assembler knows SKW.
    EXPECT_TRUE(dialect.keepsSkwAsBytes);
  }
}

// The listing is read by people, not assemblers: no include file, no switch
// of its own, report lines as they are, and every instruction as itself.
TEST(DialectTable, ThePlainListingWritesNoSourceOfItsOwn) {
  const Dialect& plain = listing::DialectOf(listing::SyntaxMode::Plain);
  EXPECT_EQ(plain.switchName, nullptr);
  EXPECT_EQ(plain.symbolFile, nullptr);
  EXPECT_EQ(plain.reportPrefix, "");
  EXPECT_FALSE(plain.spellsHeaders || plain.originBlocks);
  EXPECT_FALSE(plain.keepsSkwAsBytes || plain.keepsWrappingBranchAsBytes);
  EXPECT_FALSE(plain.preprocessesComments);
}

TEST(DialectTable, SwitchesAndIncludeFilesAreOneADialect) {
  std::set<std::string> switches;
  std::set<std::string> files;
  for (const Dialect& dialect : dialects) {
    EXPECT_EQ(dialect.switchName != nullptr, dialect.isSource) << Name(dialect);
    EXPECT_EQ(dialect.symbolFile != nullptr, dialect.isSource) << Name(dialect);
    if (dialect.switchName != nullptr) {
      EXPECT_EQ(dialect.switchName[0], '-');
      EXPECT_TRUE(switches.insert(dialect.switchName).second) << dialect.switchName;
    }
    if (dialect.symbolFile != nullptr) {
      EXPECT_TRUE(files.insert(dialect.symbolFile).second) << dialect.symbolFile;
    }
  }
}

// A source gives the segments back in one way only: spelled out as data, or
// left to the assembler's ORG, RUN and INI.
TEST(DialectTable, SourceDialectsFrameSegmentsOneWay) {
  for (const Dialect& dialect : dialects) {
    if (!dialect.isSource) continue;
    SCOPED_TRACE(Name(dialect));
    EXPECT_NE(dialect.spellsHeaders, dialect.originBlocks);
    EXPECT_EQ(!dialect.runDirective.empty(), dialect.originBlocks);
    EXPECT_EQ(!dialect.initDirective.empty(), dialect.originBlocks);
  }
}

// A string holding its own quote would end there; one holding a line end or
// a control character would not read back the same.
TEST(DialectTable, SourceStringsHoldOnlyPrintableCharactersAndNeverTheirQuote) {
  for (const Dialect& dialect : dialects) {
    SCOPED_TRACE(Name(dialect));
    EXPECT_EQ(dialect.textOpen.back(), dialect.quote);
    if (!dialect.screenOpen.empty()) {
      EXPECT_EQ(dialect.screenOpen.back(), dialect.quote);
    }
    for (std::size_t byte = 0; byte < dialect.stringBytes.size(); ++byte) {
      const bool holds = dialect.stringBytes[byte];
      if (!dialect.isSource) {
        EXPECT_TRUE(holds) << "byte " << byte;
      } else if (holds) {
        EXPECT_TRUE(trace::IsTextCharacter(static_cast<uint8_t>(byte))) << "byte " << byte;
      }
    }
    if (!dialect.isSource) continue;
    EXPECT_FALSE(dialect.stringBytes[static_cast<unsigned char>(dialect.quote)]);
    // Letters and digits stay text, or no string would be written at all.
    for (const char c : std::string_view("AZaz09 ")) EXPECT_TRUE(dialect.stringBytes[static_cast<unsigned char>(c)]);
  }
}

// PutSeparator writes the comma and at most one blank, a character at a time.
TEST(DialectTable, ItemSeparatorsAreACommaAndAtMostABlank) {
  for (const Dialect& dialect : dialects) {
    SCOPED_TRACE(Name(dialect));
    EXPECT_TRUE(dialect.itemSeparator == "," || dialect.itemSeparator == ", ");
  }
}

// The operand's prefixes are written by PutShort, two characters at most.
TEST(DialectTable, OperandPrefixesHaveTwoCharactersAtMost) {
  for (const Dialect& dialect : dialects) {
    SCOPED_TRACE(Name(dialect));
    EXPECT_LE(dialect.absolutePrefix.size(), 2u);
    EXPECT_LE(dialect.accumulatorOperand.size(), 2u);
  }
}

// What an operand or item opens it closes, so that the expression stands whole.
TEST(DialectTable, OperandFormsCloseWhatTheyOpen) {
  for (const Dialect& dialect : dialects) {
    SCOPED_TRACE(Name(dialect));
    EXPECT_EQ(Count(dialect.wordOpen, '('), Count(dialect.wordClose, ')'));
    EXPECT_EQ(Count(dialect.lowByteOpen, '('), Count(dialect.byteClose, ')'));
    EXPECT_EQ(Count(dialect.highByteOpen, '('), Count(dialect.byteClose, ')'));
    EXPECT_TRUE((dialect.groupOpen == '(' && dialect.groupClose == ')') ||
                (dialect.groupOpen == '[' && dialect.groupClose == ']'));
    // Blanks keep the name and the value of an equate apart.
    EXPECT_TRUE(dialect.equate.front() == ' ' || dialect.equate.front() == '\t');
    EXPECT_TRUE(dialect.equate.back() == ' ' || dialect.equate.back() == '\t');
  }
}

}  // namespace
