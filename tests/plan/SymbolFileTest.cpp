/*
 * Follows names from a symbol file into a listing and out again. ParseSymbolFile recognizes the
 * form from the text and yields labels in file order; AddSymbolNames merges them into the hints,
 * where names already present win and unusable ones are rewritten; BuildListingPlan then takes
 * those hints, and FormatLabelFile writes the plan's names as a label file. The parser stops with
 * 0 and the line at fault.
 */
#include "plan/SymbolFile.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "plan/LabelFile.h"
#include "plan/ListingPlan.h"
#include "support/Atari800Labels.h"
#include "support/LoadFileBuilder.h"

namespace plan {
namespace {

using Named = std::pair<uint16_t, std::string>;

// Keeps address and name only, in order, so a comparison also catches a wrong order or an extra
// label.
std::vector<Named> NamesOf(const std::vector<HintLabel>& labels) {
  std::vector<Named> names;
  for (const HintLabel& label : labels) names.emplace_back(label.address, label.name);
  return names;
}

struct FileCase {
  const char* title;
  std::string text;
  std::vector<Named> names;
};

// In the first case __CODE_SIZE__ is left out although its value $0873 would fit an address, while
// __CODE_LOAD__ stays, as it is an address. In the xasm case a flag may stand before the address,
// as with MSG.
const FileCase readable[] = {
    {"ld65 -Ln, the dot dropped, counts and values past $FFFF left out",
     "al 00206F ._bump\nal 000082 .sp\nal 000873 .__CODE_SIZE__\nal 010000 .far\nal 002000 .__CODE_LOAD__\n",
     {{0x206F, "_bump"}, {0x0082, "sp"}, {0x2000, "__CODE_LOAD__"}}},
    {"xasm /t: the source before the table is no label",
     "    1 2000 A9 00  start lda #0\n\nLabel table:\nn       2008 MSG\n        2000 START\n",
     {{0x2008, "MSG"}, {0x2000, "START"}}},
    {"xa -l", "_main, 0x2000, 0, 0x0000\r\n__STARTUP__, 0x2002, 0, 0x0000\n",
     {{0x2000, "_main"}, {0x2002, "__STARTUP__"}}},
    {"the hints file's labels, with comments and blank lines",
     "; from an earlier run\n\nlabel 2000 start\nlabel $80 zp ; pointer\n", {{0x2000, "start"}, {0x0080, "zp"}}},
    {"empty", "", {}},
};

TEST(SymbolFile, ReadsEachFormFromItsContent) {
  for (const FileCase& file : readable) {
    SCOPED_TRACE(file.title);
    std::vector<HintLabel> labels;
    HintError error;
    ASSERT_EQ(ParseSymbolFile(file.text, labels, error), 1) << error.line << ": " << error.text;
    EXPECT_EQ(NamesOf(labels), file.names);
  }
}

TEST(SymbolFile, ALineOfNoFormIsAnErrorOnItsLine) {
  // The lines count from 1. The cases are a line of another form after a good one, a digit that is
  // not hexadecimal, a label without a name, a line with a field too few, and a table row without
  // an address.
  const std::pair<std::string, uint32_t> cases[] = {
      {"al 002000 .start\nstart = $2000\n", 2},
      {"al 00200G .start\n", 1},
      {"label 2000\n", 1},
      {"_main, 2000, 0\n", 1},
      {"Label table:\n        2000 START\nSTART\n", 3},
  };
  for (const auto& [text, line] : cases) {
    SCOPED_TRACE(text);
    std::vector<HintLabel> labels;
    HintError error;
    EXPECT_EQ(ParseSymbolFile(text, labels, error), 0);
    EXPECT_EQ(error.line, line);
    EXPECT_FALSE(error.text.empty());
  }
}

// Answers true where a name must not be used as it stands, because it belongs to another address;
// AddSymbolNames takes it as a parameter.
bool CiovElsewhere(std::string_view name, uint16_t address) { return name == "CIOV" && address != 0xE456; }

TEST(SymbolFile, NamesGoInWhereNoneIsAndInASafeForm) {
  Hints hints;
  hints.labels.push_back({0x2000, "start", 1, 0});
  const std::vector<HintLabel> names = {
      {0x2000, "_main", 1, 0},               // the hints file's name wins
      {0x2010, "__CODE_LOAD__", 2, 0},       // the linker's gives way
      {0x2010, "_bump", 3, 0},
      {0x2010, "bump2", 4, 0},               // a second of one address
      {0x2020, "lda", 5, 0},                 // a mnemonic
      {0x2021, "L2021", 6, 0},               // the listing's own form
      {0x2022, "CIOV", 7, 0},                // an Atari name of another address
      {0xE456, "CIOV", 8, 0},                // at its own
      {0x2023, "START", 9, 0},               // taken, in another case
      {0x2024, "a.b-c", 10, 0},              // characters the assemblers refuse
      {0x2025, "9lives", 11, 0},
      {0x2026, "a_name_far_too_long_for_both", 12, 0},
      {0x2027, "a_name_far_too_long_for_more", 13, 0},
      {0x0080, "zp", 14, 0},
  };
  AddSymbolNames(names, CiovElsewhere, hints);
  // Three of the 14 names find their address taken or give way, and "start" was there before,
  // which leaves 12. Names are cut to 16 characters, and a suffix has to fit into them: the second
  // long name would repeat "a_name_far_too_l", so it is cut to 14 characters and gets "_2". START
  // clashes with start because case does not count.
  const std::vector<Named> expected = {
      {0x2000, "start"},        {0x2010, "_bump"},
      {0x2020, "lda_2"},        {0x2021, "L2021_2"},
      {0x2022, "CIOV_2"},       {0xE456, "CIOV"},
      {0x2023, "START_2"},      {0x2024, "a_b_c"},
      {0x2025, "_9lives"},      {0x2026, "a_name_far_too_l"},
      {0x2027, "a_name_far_too_2"}, {0x0080, "zp"},
  };
  EXPECT_EQ(NamesOf(hints.labels), expected);
  for (const HintLabel& label : hints.labels) {
    EXPECT_TRUE(IsLabelName(label.name)) << label.name;
    EXPECT_FALSE(IsReservedWord(label.name)) << label.name;
  }
}

TEST(LabelFile, Atari800ReadsBackTheListingsNamesInAddressOrder) {
  // LDA zp, JSR $2008, JMP $2000; $2008 RTS.
  const Bytes program = LoadFileBuilder()
                            .Segment(0x2000, {0xA5, 0x80, 0x20, 0x08, 0x20, 0x4C, 0x00, 0x20, 0x60})
                            .Run(0x2000)
                            .bytes();
  Hints hints;
  // Given with $2000 first, so the order of the text below comes from sorting by address. L2008 is
  // made up for the target of the JSR.
  hints.labels = {{0x2000, "start", 1, 0}, {0x0080, "pointer", 2, 0}};
  ListingPlan plan;
  HintError error;
  ASSERT_EQ(BuildListingPlan(program, hints, false, plan, error), 1) << error.text;
  const std::string text = FormatLabelFile(plan);
  EXPECT_EQ(text, "0080 pointer\n2000 start\n2008 L2008\n");
  const std::vector<Named> expected = {{0x0080, "pointer"}, {0x2000, "start"}, {0x2008, "L2008"}};
  EXPECT_EQ(ReadAsAtari800Labels(text), expected);
}

TEST(SymbolFile, ASafeFormSaysSoWhereItsAddressIsListed) {
  // JMP $2000, and a name for $3000, which no line lists.
  const Bytes program = LoadFileBuilder().Segment(0x2000, {0x4C, 0x00, 0x20}).Run(0x2000).bytes();
  Hints hints;
  // "lda" is a mnemonic and becomes lda_2, "a.b" becomes a_b, and "fine" stays as it is. Only a
  // changed name on a listed address leaves a comment, so there is one for $2000 but none for
  // $2001 or $3000. No predicate is passed, so no name is refused for belonging elsewhere.
  AddSymbolNames(std::vector<HintLabel>{{0x2000, "lda", 1, 0}, {0x3000, "a.b", 2, 0}, {0x2001, "fine", 3, 0}},
                 nullptr, hints);
  ListingPlan plan;
  HintError error;
  ASSERT_EQ(BuildListingPlan(program, hints, false, plan, error), 1) << error.text;
  const auto comments = plan.CommentsIn(0, 0x2000, 0x2002);
  ASSERT_EQ(comments.size(), 1u);
  EXPECT_EQ(comments[0].address, 0x2000);
  EXPECT_EQ(comments[0].text, "lda_2: lda in the symbol file");
  EXPECT_STREQ(plan.EquateName(0x3000), "a_b");
}

}  // namespace
}  // namespace plan
