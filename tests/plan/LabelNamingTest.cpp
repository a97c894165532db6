#include "plan/LabelNaming.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/LoadFileBuilder.h"

namespace plan {
namespace {

TEST(LabelNaming, DefinesTheWantedLabelsWithTheHintsNamesByAddress) {
  const Bytes file = LoadFileBuilder().Segment(0x2000, Bytes(8, 0)).bytes();
  const Hints hints{{}, {}, {{0x2005, "Beta", 1}, {0x2001, "Alpha", 2}}};
  PlanState state(file, hints);
  for (uint16_t at : {0x2001, 0x2003, 0x2005}) state.Want(at);
  NameLabels(state);
  EXPECT_EQ(state.tables.sets->labelled, state.wanted);
  const std::vector<std::pair<uint16_t, std::string>> names = {{0x2001, "Alpha"}, {0x2005, "Beta"}};
  EXPECT_EQ(state.tables.names, names);
  EXPECT_TRUE(state.tables.equates.empty());
}

TEST(LabelNaming, NamesOfAddressesNoLineListsAreEquates) {
  // Zero page, a byte past the block, a hardware register the file loads,
  // and RUNAD, which is listed as the run line.
  const Bytes file = LoadFileBuilder().Segment(0x2000, Bytes(8, 0)).Segment(0xD01A, {0}).Run(0x2000).bytes();
  const Hints hints{{}, {}, {{0x2008, "past", 1}, {0x0086, "state", 2}, {0xD01A, "backdrop", 3},
                            {0x02E0, "run_at", 4}, {0x2000, "start", 5}}};
  PlanState state(file, hints);
  NameLabels(state);
  const std::vector<std::pair<uint16_t, std::string>> equates = {
      {0x0086, "state"}, {0x02E0, "run_at"}, {0x2008, "past"}, {0xD01A, "backdrop"}};
  EXPECT_EQ(state.tables.equates, equates);
  EXPECT_EQ(state.tables.names.size(), 5u);
}

// An equate keeps the Atari name that a -labels name takes the place of, for
// its line; a listed label's (colours) is the comments' and the hints file's
// (border) is none.
TEST(LabelNaming, EquatesKeepTheAtariNamesTheyTakeThePlaceOf) {
  const Bytes file = LoadFileBuilder().Segment(0x02C4, Bytes(4, 0)).bytes();
  Hints hints;
  hints.labels = {{0x02C6, "colours", 1, 0, "", "COLOR2"},
                  {0xD000, "hpos", 2, 0, "", "M0PF/HPOSP0"},
                  {0xD01A, "border", 3}};
  PlanState state(file, hints);
  NameLabels(state);
  const std::vector<std::pair<uint16_t, std::string>> atariNames = {{0xD000, "M0PF/HPOSP0"}};
  EXPECT_EQ(state.tables.equateAtariNames, atariNames);
}

}  // namespace
}  // namespace plan
