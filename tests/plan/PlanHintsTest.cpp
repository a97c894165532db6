/*
 * Checks hints against a load of known bytes and looks at what they force on the planning state.
 * CheckHints only judges: it returns 1, or 0 with the text and the hint's line in the error.
 * ForceHints then writes the ranges and comments into the state, so it has to run before ForcedIn,
 * IsForcedData or CommentsIn are asked.
 */
#include "plan/PlanHints.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/LoadFileBuilder.h"

namespace plan {
namespace {

const Bytes program =
    LoadFileBuilder().Segment(0x2000, Bytes(16, 0x60)).Segment(0xD000, {1}).Run(0x2000).bytes();

// Also holds the two ways of reporting together: the result must be 1 exactly when the error has
// no text.
HintError CheckOf(const Hints& hints) {
  const PlanState state(program, hints);
  HintError error;
  const int ok = CheckHints(state, error);
  EXPECT_EQ(ok, error.text.empty() ? 1 : 0);
  return error;
}

TEST(PlanHints, EntriesMustLieInLoadedBytes) {
  struct Case {
    Hints hints;
    std::string error;  // empty: none
  };
  // The 16 bytes at $2000 end at $200F, so an entry there passes and one at $2010 fails. $02E1 is
  // loaded by the run vector, yet an entry there is refused too.
  const std::vector<Case> cases = {
      {{{}, {{0x200F, 1}}, {{0x2000, "Main", 2}}}, ""},
      // A label names any address: outside the listed bytes it is an equate.
      {{{}, {}, {{0x3000, "Far", 4}, {0x02E0, "Run", 5}, {0xD000, "Chip", 6}}}, ""},
      {{{}, {{0x2010, 3}}, {}}, "entry 2010 lies in no block loaded at the end"},
      {{{}, {{0x02E1, 3}}, {}}, "entry 02E1 lies in no block loaded at the end"},
  };
  for (const Case& c : cases) {
    const HintError error = CheckOf(c.hints);
    EXPECT_EQ(error.text, c.error);
    if (!c.error.empty()) {
      EXPECT_EQ(error.line, c.hints.labels.empty() ? 3u : 4u);
    }
  }
}

TEST(PlanHints, TheErrorOfTheLowestLineIsTheOne) {
  const Hints hints{{}, {{0x4000, 7}, {0x5000, 3}}, {{0x3000, "Far", 5}}};
  const HintError error = CheckOf(hints);
  EXPECT_EQ(error.line, 3u);
  EXPECT_EQ(error.text, "entry 5000 lies in no block loaded at the end");
}

TEST(PlanHints, ALaterRangeRulesOverAnEarlierOne) {
  // The text range cuts a hole into the code range: $2003 is code, $2004 and $2005 are text, and
  // $2006 is code again. $2008 lies in no range and stays None.
  const Hints hints{{{HintKind::Code, 0x2000, 0x2007, 1}, {HintKind::Text, 0x2004, 0x2005, 2},
                     {HintKind::Words, 0x200E, 0x200F, 3}},
                    {},
                    {}};
  PlanState state(program, hints);
  ForceHints(state);
  const std::vector<std::pair<uint16_t, Forced>> forced = {
      {0x2000, Forced::Code}, {0x2003, Forced::Code}, {0x2004, Forced::Text}, {0x2005, Forced::Text},
      {0x2006, Forced::Code}, {0x2008, Forced::None}, {0x200F, Forced::Words},
  };
  for (const auto& [address, kind] : forced) {
    EXPECT_EQ(state.forced[address], kind) << address;
    // The table by address and the answer by segment agree here because segment 0 is the last to
    // load these addresses.
    EXPECT_EQ(state.ForcedIn(0, address), kind) << address;
  }
  // Text counts as forced data, code does not.
  EXPECT_TRUE(state.IsForcedData(0, 0x2004));
  EXPECT_FALSE(state.IsForcedData(0, 0x2003));
}

TEST(PlanHints, TheyRuleOnlyTheSegmentThatLoadsTheBytesLast) {
  // Segment 1 loads $2004 and $2005 over segment 0, so the one data range is shared out: $2003
  // falls to segment 0 and $2004 to segment 1 alone.
  const Bytes file = LoadFileBuilder().Segment(0x2000, Bytes(8, 0x41)).Segment(0x2004, {0x42, 0x42}).bytes();
  const Hints hints{{{HintKind::Data, 0x2000, 0x2007, 1}}, {}, {}};
  PlanState state(file, hints);
  ForceHints(state);
  EXPECT_EQ(state.ForcedIn(0, 0x2003), Forced::Data);
  EXPECT_EQ(state.ForcedIn(0, 0x2004), Forced::None);
  EXPECT_EQ(state.ForcedIn(1, 0x2004), Forced::Data);
}

TEST(PlanHints, CommentsStandInTheSegmentThatLoadsThemLastInTheirOrder) {
  const Bytes file = LoadFileBuilder().Segment(0x2000, Bytes(8, 0x41)).Segment(0x2004, {0x42, 0x42}).bytes();
  Hints hints;
  // Two comments share $2005 with another address between them in the list; they must come out as
  // "second", then "third".
  hints.comments = {{0x2005, "second", 1}, {0x2001, "first", 2}, {0x2005, "third", 3}};
  PlanState state(file, hints);
  HintError error;
  ASSERT_EQ(CheckHints(state, error), 1) << error.text;
  ForceHints(state);
  const auto placed = [&](std::size_t segment, uint16_t first, uint16_t last) {
    std::vector<std::string> texts;
    for (const PlanComment& comment : state.tables.CommentsIn(segment, first, last)) texts.push_back(comment.text);
    return texts;
  };
  EXPECT_EQ(placed(0, 0x2000, 0x2007), std::vector<std::string>{"first"});
  EXPECT_EQ(placed(1, 0x2004, 0x2005), (std::vector<std::string>{"second", "third"}));
  EXPECT_TRUE(placed(1, 0x2004, 0x2004).empty());
  // The comment at $2001 lies in the middle of data, so the data has to break there to give it a
  // line of its own.
  EXPECT_TRUE(state.BreaksDataAt(0x2001));
  // Outside the loaded bytes, and on the loader's vectors, a comment has no line.
  const Bytes run = LoadFileBuilder().Segment(0x2000, Bytes(8, 0)).Run(0x2000).bytes();
  // $2008 is the first address past the segment; $02E0 is loaded, but as a vector.
  for (const uint16_t address : {0x2008, 0x02E0}) {
    hints.comments = {{address, "nowhere", 4}};
    const PlanState other(run, hints);
    EXPECT_EQ(CheckHints(other, error), 0);
    EXPECT_EQ(error.line, 4u);
  }
}

}  // namespace
}  // namespace plan
