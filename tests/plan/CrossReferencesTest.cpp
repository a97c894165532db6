#include "plan/CrossReferences.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "support/LoadFileBuilder.h"
#include "plan/ListingPlan.h"

namespace plan {
namespace {

using Use = std::tuple<uint16_t, ReferenceKind, uint16_t>;

std::vector<Use> UsesOf(const ListingPlan& plan) {
  std::vector<Use> uses;
  for (uint32_t target = 0; target < 0x10000; ++target) {
    for (const CrossReference& r : plan.ReferencesTo(static_cast<uint16_t>(target)))
      uses.emplace_back(r.target, r.kind, r.from);
  }
  return uses;
}

ListingPlan PlanOf(const Bytes& file) {
  ListingPlan plan;
  HintError error;
  EXPECT_EQ(BuildListingPlan(file, Hints{}, false, plan, error), 1);
  return plan;
}

TEST(CrossReferences, EveryKindOfUse) {
  // $2000 JSR $2010, LDA $2020, STA $2021, INC $2020, JMP ($2022);
  // $2010 BEQ $2013, RTS, $2013 JMP $2012; the data at $2020 and the vector
  // at $2022, a word that points at $2010 since the JMP reads it.
  const Bytes file = LoadFileBuilder()
                         .Segment(0x2000, {0x20, 0x10, 0x20, 0xAD, 0x20, 0x20, 0x8D, 0x21, 0x20, 0xEE, 0x20, 0x20,
                                           0x6C, 0x22, 0x20, 0x00, 0xF0, 0x01, 0x60, 0x4C, 0x12, 0x20, 0x00, 0x00,
                                           0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x06, 0x10, 0x20})
                         .Run(0x2000)
                         .bytes();
  const ListingPlan plan = PlanOf(file);
  const std::vector<Use> expected = {
      {0x2010, ReferenceKind::Call, 0x2000},   {0x2010, ReferenceKind::Pointer, 0x2022},
      {0x2012, ReferenceKind::Jump, 0x2013},   {0x2013, ReferenceKind::Branch, 0x2010},
      {0x2020, ReferenceKind::Read, 0x2003},   {0x2020, ReferenceKind::Write, 0x2009},
      {0x2021, ReferenceKind::Write, 0x2006},  {0x2022, ReferenceKind::Read, 0x200C},
  };
  EXPECT_EQ(UsesOf(plan), expected);
  ASSERT_EQ(plan.ReferencesTo(0x2020).size(), 2u);
  EXPECT_EQ(plan.ReferencesTo(0x2020)[1].kind, ReferenceKind::Write);
  EXPECT_TRUE(plan.ReferencesTo(0x2003).empty());
}

TEST(CrossReferences, ImmediatesThatBuildAnAddressAndABlockLoadedTwice) {
  // LDA #<$2010 / STA ICBAL / LDA #>$2010 / STA ICBAH, then JSR $200D, RTS;
  // the same block again, so that its uses are found once.
  const Bytes code = {0xA9, 0x10, 0x8D, 0x44, 0x03, 0xA9, 0x20, 0x8D, 0x45, 0x03,
                      0x20, 0x0D, 0x20, 0x60, 0x00, 0x00, 'H',  'I',  0x9B};
  const Bytes file = LoadFileBuilder().Segment(0x2000, code).Init(0x2000).Segment(0x2000, code).Run(0x2000).bytes();
  const ListingPlan plan = PlanOf(file);
  const std::vector<Use> expected = {
      {0x200D, ReferenceKind::Call, 0x200A},
      {0x2010, ReferenceKind::Address, 0x2000},
      {0x2010, ReferenceKind::Address, 0x2005},
  };
  EXPECT_EQ(UsesOf(plan), expected);
}

// What an instruction's operand is to the label it names, by the opcode and
// the form the operand takes.
TEST(CrossReferences, AnOperandsUseFollowsWhatTheInstructionDoesWithTheAddress) {
  struct Case {
    uint8_t opcode;
    OperandForm form;
    ReferenceKind kind;
  };
  const Case cases[] = {
      {0x20, OperandForm::Address, ReferenceKind::Call},     // JSR
      {0x4C, OperandForm::Address, ReferenceKind::Jump},     // JMP abs
      {0xD0, OperandForm::Address, ReferenceKind::Branch},   // BNE
      {0x10, OperandForm::Address, ReferenceKind::Branch},   // BPL
      {0xAD, OperandForm::Address, ReferenceKind::Read},     // LDA abs
      {0xBD, OperandForm::Address, ReferenceKind::Read},     // LDA abs,X
      {0x2C, OperandForm::Address, ReferenceKind::Read},     // BIT abs
      {0x6C, OperandForm::Address, ReferenceKind::Read},     // JMP (ind): the vector is read
      {0x8D, OperandForm::Address, ReferenceKind::Write},    // STA abs
      {0x8E, OperandForm::Address, ReferenceKind::Write},    // STX abs
      {0xEE, OperandForm::Address, ReferenceKind::Write},    // INC abs: read, then changed in place
      {0x0E, OperandForm::Address, ReferenceKind::Write},    // ASL abs
      {0x7E, OperandForm::Address, ReferenceKind::Write},    // ROR abs,X
      {0xA9, OperandForm::LowByte, ReferenceKind::Address},  // LDA #<label
      {0xA2, OperandForm::HighByte, ReferenceKind::Address}, // LDX #>label
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "opcode $" << std::hex << int{c.opcode});
    EXPECT_EQ(UseOf(cpu::OpcodeTable[c.opcode], c.form), c.kind);
  }
}

TEST(ReferenceKinds, TableRowsAreInKindOrderWithUniqueCodesAndPhrases) {
  std::set<std::string_view> codes;
  std::set<std::string_view> phrases;
  for (std::size_t index = 0; index < referenceKinds.size(); ++index) {
    const ReferenceKindRow& row = referenceKinds[index];
    SCOPED_TRACE(std::string(row.code));
    EXPECT_EQ(static_cast<std::size_t>(row.kind), index);
    ASSERT_FALSE(row.code.empty());
    for (const char c : row.code) EXPECT_TRUE((c >= 'a' && c <= 'z') || c == '-') << "code of lower-case letters and dashes";
    EXPECT_TRUE(codes.insert(row.code).second) << "code used twice";
    ASSERT_FALSE(row.phrase.empty());
    EXPECT_TRUE(phrases.insert(row.phrase).second) << "phrase used twice";
    // The uses follow the phrase after a blank, in the listing's comment and on the page.
    EXPECT_NE(row.phrase.back(), ' ');
    EXPECT_EQ(row.phrase.find_first_of(";\n"), std::string_view::npos);
    EXPECT_EQ(ReferencePhrase(row.kind), row.phrase);
  }
  EXPECT_EQ(static_cast<std::size_t>(ReferenceKind::Pointer) + 1, referenceKinds.size());
}

TEST(CrossReferences, EachKindHasItsWords) {
  const std::vector<std::pair<ReferenceKind, std::string>> phrases = {
      {ReferenceKind::Call, "called from"},       {ReferenceKind::Jump, "jumped to from"},
      {ReferenceKind::Branch, "branched to from"}, {ReferenceKind::Read, "read by"},
      {ReferenceKind::Write, "written by"},       {ReferenceKind::Address, "address built by"},
      {ReferenceKind::Pointer, "pointer in"},
  };
  for (const auto& [kind, phrase] : phrases) EXPECT_EQ(ReferencePhrase(kind), phrase);
}

}  // namespace
}  // namespace plan
