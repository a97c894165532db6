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

}  // namespace
}  // namespace plan
