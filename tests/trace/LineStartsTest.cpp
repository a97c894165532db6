/*
 * Checks how SetLineStarts cuts a segment of classified bytes into lines. Lines loads one segment
 * of as many bytes as there are role letters, puts the roles and wanted labels into a PlanState,
 * runs SetLineStarts and reads the roles back with a bar before each line start.
 */
#include "trace/LineStarts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/LoadFileBuilder.h"
#include "trace/StageFixtures.h"

namespace trace {
namespace {

ByteRole RoleOf(char letter) {
  switch (letter) {
    case 'I': return ByteRole::Instruction;
    case 'o': return ByteRole::Operand;
    case 'T': return ByteRole::Text;
    case 'W': return ByteRole::Word;
    case 'w': return ByteRole::WordHigh;
    default: return ByteRole::Data;
  }
}

// The lines of one segment at first with the roles given, and labels wanted
// at the offsets given.
std::string Lines(uint16_t first, const std::string& roles, const std::vector<uint16_t>& labels = {}) {
  const Bytes file = LoadFileBuilder().Segment(first, Bytes(roles.size(), 0)).bytes();
  const Hints hints;
  PlanState state(file, hints);
  for (std::size_t i = 0; i < roles.size(); ++i) state.SetRole(0, first + i, RoleOf(roles[i]));
  for (uint16_t offset : labels) state.wanted.set(first + offset);
  SetLineStarts(state);
  return RolesOf(state, 0, true);
}

TEST(LineStarts, BreakDataIntoLinesOfEightBytesOfOneRole) {
  EXPECT_EQ(Lines(0x2000, "DDDDDDDDDD"), "|DDDDDDDD|DD");
  EXPECT_EQ(Lines(0x2000, "TTTTTTTTTTT"), "|TTTTTTTT|TTT");
  EXPECT_EQ(Lines(0x2000, "DDTTTD"), "|DD|TTT|D");
  // Eight bytes are four whole words, so the fifth word starts the next line.
  EXPECT_EQ(Lines(0x2000, "WwWwWwWwWw"), "|WwWwWwWw|Ww");
  EXPECT_EQ(Lines(0x2000, "WwDWw"), "|Ww|D|Ww");
}

TEST(LineStarts, EachInstructionIsALineWithItsOperands) {
  EXPECT_EQ(Lines(0x2000, "IooIIoDD"), "|Ioo|I|Io|DD");
}

TEST(LineStarts, DataBreaksWhereALabelIsWantedAndInstructionsDoNot) {
  EXPECT_EQ(Lines(0x2000, "DDDDDDDD", {3}), "|DDD|DDDDD");
  // Offset 1 is an operand, so the label does not split the instruction.
  EXPECT_EQ(Lines(0x2000, "IooD", {1}), "|Ioo|D");
  // A word whose high byte gets a label is two plain bytes.
  EXPECT_EQ(Lines(0x2000, "WwWw", {1}), "|D|D|Ww");
  EXPECT_EQ(Lines(0x2000, "WwWw", {2}), "|Ww|Ww");
}

TEST(LineStarts, TheVectorsAreNoLine) {
  // The segment covers $02DE-$02E5. The only break inside it is at $02E4, just past the run and
  // init vectors at $02E0-$02E3.
  EXPECT_EQ(Lines(0x02DE, "DDDDDDDD"), "|DDDDDD|DD");
}

}  // namespace
}  // namespace trace
