#include "plan/LineStarts.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/LoadFileBuilder.h"
#include "support/StageFixtures.h"

namespace plan {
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
  for (uint16_t offset : labels) state.wanted.Set(first + offset);
  SetLineStarts(state);
  return RolesOf(state, 0, true);
}

TEST(LineStarts, BreakDataIntoLinesOfEightBytesOfOneRoleAndTextOfSixtyFour) {
  EXPECT_EQ(Lines(0x2000, "DDDDDDDDDD"), "|DDDDDDDD|DD");
  // A string is one line, up to 64 characters.
  EXPECT_EQ(Lines(0x2000, "TTTTTTTTTTT"), "|TTTTTTTTTTT");
  EXPECT_EQ(Lines(0x2000, std::string(70, 'T')), "|" + std::string(64, 'T') + "|TTTTTT");
  EXPECT_EQ(Lines(0x2000, "DDTTTD"), "|DD|TTT|D");
  EXPECT_EQ(Lines(0x2000, "WwWwWwWwWw"), "|WwWwWwWw|Ww");
  EXPECT_EQ(Lines(0x2000, "WwDWw"), "|Ww|D|Ww");
}

TEST(LineStarts, EachInstructionIsALineWithItsOperands) {
  EXPECT_EQ(Lines(0x2000, "IooIIoDD"), "|Ioo|I|Io|DD");
}

TEST(LineStarts, DataBreaksWhereALabelIsWantedAndInstructionsDoNot) {
  EXPECT_EQ(Lines(0x2000, "DDDDDDDD", {3}), "|DDD|DDDDD");
  EXPECT_EQ(Lines(0x2000, "IooD", {1}), "|Ioo|D");
  // A word whose high byte gets a label is two plain bytes.
  EXPECT_EQ(Lines(0x2000, "WwWw", {1}), "|D|D|Ww");
  EXPECT_EQ(Lines(0x2000, "WwWw", {2}), "|Ww|Ww");
}

// Labels wanted at the offsets given, by an indexed operand (true) or another.
std::string TableLines(const std::string& roles, const std::vector<std::pair<uint16_t, bool>>& labels) {
  const Bytes file = LoadFileBuilder().Segment(0x2000, Bytes(roles.size(), 0)).bytes();
  const Hints hints;
  PlanState state(file, hints);
  for (std::size_t i = 0; i < roles.size(); ++i) state.SetRole(0, 0x2000 + i, RoleOf(roles[i]));
  for (const auto& [offset, indexed] : labels) state.Want(0x2000 + offset, indexed);
  SetLineStarts(state);
  return RolesOf(state, 0, true);
}

TEST(LineStarts, ATableReadFromTheSideStaysWhole) {
  // LDA tab,X / LDA tab+1,X: tab+1 is defined from the line, the words stay.
  EXPECT_EQ(TableLines("WwWwWw", {{0, true}, {1, true}}), "|WwWwWw");
  EXPECT_EQ(TableLines("DDDD", {{0, true}, {1, true}, {2, true}}), "|DDDD");
  // Without a label right before it, or wanted another way too, it breaks.
  EXPECT_EQ(TableLines("DDDD", {{2, true}}), "|DD|DD");
  EXPECT_EQ(TableLines("DDDD", {{0, true}, {1, true}, {1, false}}), "|D|DDD");
  EXPECT_EQ(TableLines("DDDD", {{0, false}, {1, false}, {1, true}}), "|D|DDD");
}

TEST(LineStarts, TheVectorsAreNoLine) {
  EXPECT_EQ(Lines(0x02DE, "DDDDDDDD"), "|DDDDDD|DD");
}

}  // namespace
}  // namespace plan
