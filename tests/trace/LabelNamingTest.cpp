/*
 * Checks that NameLabels labels each wanted address and lists the names from the hints in address
 * order.
 */
#include "trace/LabelNaming.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/LoadFileBuilder.h"

namespace trace {
namespace {

TEST(LabelNaming, DefinesTheWantedLabelsWithTheHintsNamesByAddress) {
  const Bytes file = LoadFileBuilder().Segment(0x2000, Bytes(8, 0)).bytes();
  const Hints hints{{}, {}, {{0x2005, "Beta", 1}, {0x2001, "Alpha", 2}}};
  PlanState state(file, hints);
  // The hints name $2005 before $2001, so the expected order shows sorting; $2003 has no hint and
  // gets a label but no entry in names.
  for (uint16_t at : {0x2001, 0x2003, 0x2005}) state.Want(at);
  NameLabels(state);
  EXPECT_EQ(state.tables.labelled, state.wanted);
  const std::vector<std::pair<uint16_t, std::string>> names = {{0x2001, "Alpha"}, {0x2005, "Beta"}};
  EXPECT_EQ(state.tables.names, names);
}

}  // namespace
}  // namespace trace
