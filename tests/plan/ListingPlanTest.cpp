/*
 * Builds whole plans from small load files and asks them what a listing needs: the role of a byte,
 * where lines start, which addresses have labels and which instruction lies across two segments.
 * BuildListingPlan has to come first, as it fills the plan the queries read; it returns 1, or 0
 * with the error set. Segments are counted in file order, and the vectors that Run and Init add
 * count as segments too.
 */
#include "plan/ListingPlan.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "support/LoadFileBuilder.h"

namespace plan {
namespace {

// Copies the name into a string while the buffer still lives, so the result does not depend on
// where the plan put the characters.
std::string NameOf(const ListingPlan& plan, uint16_t address) {
  GeneratedName buffer;
  return std::string(plan.LabelName(address, buffer));
}

// LDA #<$2010, LDX #>$2010, JSR $2009, RTS, $2009 LDA $200A (a byte of its
// own operand), RTS, "HELLO", ended.
const Bytes program = LoadFileBuilder()
                          .Segment(0x2000, Join({{0xA9, 0x10, 0xA2, 0x20, 0x20, 0x09, 0x20, 0x60, 0x00, 0xAD, 0x0A,
                                                  0x20, 0x60, 0x00, 0x00, 0x00},
                                                 TextBytes("HELLO"), {0x9B}}))
                          .Run(0x2000)
                          .bytes();

TEST(ListingPlan, AnswersTheListingsQuestions) {
  const Hints hints{{}, {}, {{0x2010, "Message", 1}}};
  ListingPlan plan;
  HintError error;
  ASSERT_EQ(BuildListingPlan(program, hints, false, plan, error), 1);
  EXPECT_EQ(plan.RoleAt(0, 0x2000), ByteRole::Instruction);
  EXPECT_EQ(plan.RoleAt(0, 0x2001), ByteRole::Operand);
  EXPECT_EQ(plan.RoleAt(0, 0x2010), ByteRole::Text);
  EXPECT_TRUE(plan.LineStartsAt(0, 0x2009));
  EXPECT_FALSE(plan.LineStartsAt(0, 0x200A));
  // Named by the hints, made up, or none.
  EXPECT_TRUE(plan.HasLabel(0x2010));
  EXPECT_EQ(NameOf(plan, 0x2010), "Message");
  EXPECT_TRUE(plan.HasLabel(0x2009));
  EXPECT_EQ(NameOf(plan, 0x2009), "L2009");
  EXPECT_TRUE(plan.HasLabel(0x2000)) << "the run address";
  EXPECT_FALSE(plan.HasLabel(0x2002));
  EXPECT_TRUE(plan.DefinesLabelAt(0, 0x2009));
  EXPECT_FALSE(plan.DefinesLabelAt(1, 0x2009));
  EXPECT_FALSE(plan.DefinesLabelAt(0, 0x200A)) << "inside its line";
  // The LDA at $2009 takes $2009 to $200B and reads $200A, its own operand. No line starts there
  // to carry that label, so it is asked for through the line it lies in.
  const auto relative = plan.RelativeLabelsAfter(0, 0x2009);
  ASSERT_EQ(relative.size(), 1u);
  EXPECT_EQ(relative[0].address, 0x200A);
  EXPECT_TRUE(plan.RelativeLabelsAfter(0, 0x2000).empty());
  // LDX #$20 is the high half of $2010, paired with the LDA #$10 before it; the JSR at $2004 has
  // no immediate.
  const auto half = plan.ImmediateAt(0, 0x2002);
  ASSERT_TRUE(half.has_value());
  EXPECT_TRUE(half->high);
  EXPECT_EQ(half->target, 0x2010);
  EXPECT_FALSE(plan.ImmediateAt(0, 0x2004).has_value());
  // 16 bytes of code and filler, 5 of text and the end byte make 22, so the segment ends at $2015.
  // Segment 1 is the run vector, and there is no segment 2.
  EXPECT_TRUE(plan.Covers(0, 0x2000, 0x2015));
  EXPECT_FALSE(plan.Covers(0, 0x2000, 0x2016));
  EXPECT_TRUE(plan.Covers(1, 0x02E0, 0x02E1));
  EXPECT_FALSE(plan.Covers(2, 0x2000, 0x2000));
  EXPECT_TRUE(plan.Found().ranges.empty()) << "made only when asked for";
}

TEST(ListingPlan, SummarizesWhenAskedAndFailsOnHintsOutsideTheLoad) {
  ListingPlan plan;
  HintError error;
  ASSERT_EQ(BuildListingPlan(program, {}, true, plan, error), 1);
  ASSERT_FALSE(plan.Found().ranges.empty());
  EXPECT_EQ(plan.Found().ranges.front().kind, HintKind::Code);
  // The same plan object is built again below, so a failed build has to empty what the first one
  // left in it.
  const Hints far{{}, {{0x4000, 2}}, {}};
  EXPECT_EQ(BuildListingPlan(program, far, true, plan, error), 0);
  EXPECT_EQ(error.line, 2u);
  EXPECT_EQ(error.text, "entry 4000 lies in no block loaded at the end");
  EXPECT_FALSE(plan.Covers(0, 0x2000, 0x2000)) << "nothing of the plan before";
}

// LDX #0 and the opcode of LDA $2006 end a segment, the next one holds the
// operand, RTS and the byte read: the LDA is split only where the code runs
// through both segments at the moment of a trace, and no hint makes its bytes data.
TEST(ListingPlan, AnInstructionAcrossTwoSegments) {
  // Loaded at $2000, the head ends with the opcode at $2002; the tail brings the operand at $2003
  // and $2004, the RTS at $2005 and the byte read at $2006.
  const Bytes head = {0xA2, 0x00, 0xAD};
  const Bytes tail = {0x06, 0x20, 0x60, 0x94};
  struct Case {
    const char* title;
    Bytes file;
    Hints hints;
    bool split;
    std::size_t rest;  // the segment of the operand
  };
  // The operand's segment is 2 where the block at $4000 or the vector of Init stands between head
  // and tail in the file.
  const Case cases[] = {
      {"adjoining", LoadFileBuilder().Segment(0x2000, head).Segment(0x2003, tail).Run(0x2000).bytes(), {}, true, 1},
      {"the operand made data",
       LoadFileBuilder().Segment(0x2000, head).Segment(0x2003, tail).Run(0x2000).bytes(),
       Hints{{{HintKind::Data, 0x2003, 0x2004, 1}}, {}, {}},
       false,
       1},
      {"a segment between",
       LoadFileBuilder().Segment(0x2000, head).Segment(0x4000, {0x60}).Segment(0x2003, tail).Run(0x2000).bytes(),
       {},
       false,
       2},
      {"the operand loaded after the only call",
       LoadFileBuilder().Segment(0x2000, head).Init(0x2000).Segment(0x2003, tail).bytes(), {}, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ListingPlan plan;
    HintError error;
    ASSERT_EQ(BuildListingPlan(c.file, c.hints, true, plan, error), 1);
    const SplitInstruction* opcode = plan.SplitAt(0, 0x2002);
    const SplitInstruction* rest = plan.SplitAt(c.rest, 0x2003);
    EXPECT_EQ(opcode != nullptr, c.split);
    // Both halves answer with the same record, or both with null, so this holds for split and
    // unsplit cases alike.
    EXPECT_EQ(rest, opcode);
    EXPECT_EQ(plan.HasLabel(0x2006), c.split) << "the LDA's target";
    // The opcode has the role Data even when it is split, so the role alone does not show the
    // instruction; SplitAt has to be asked as well.
    EXPECT_EQ(plan.RoleAt(0, 0x2002), ByteRole::Data);
    if (!c.split) continue;
    EXPECT_EQ(opcode->length, 3u);
    EXPECT_EQ(opcode->head, 1u);
    EXPECT_EQ(opcode->bytes, (std::array<uint8_t, 3>{0xAD, 0x06, 0x20}));
    EXPECT_EQ(plan.SplitAt(0, 0x2000), nullptr);
    EXPECT_EQ(plan.SplitAt(1, 0x2005), nullptr);
    EXPECT_TRUE(plan.LineStartsAt(1, 0x2005)) << "the RTS after the operand";
    EXPECT_EQ(plan.RoleAt(1, 0x2003), ByteRole::Data);
    ASSERT_EQ(plan.Found().ranges.size(), 2u);
    EXPECT_EQ(plan.Found().ranges[0].kind, HintKind::Code);
    EXPECT_EQ(plan.Found().ranges[0].last, 0x2005) << "the split bytes run as code";
  }
}

}  // namespace
}  // namespace plan
