#include "listing/TracedListing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "listing/AtariSymbols.h"
#include "listing/Syntax.h"
#include "support/LoadFileBuilder.h"
#include "trace/ListingPlan.h"

namespace {

// LDA $02A9 holds LDA #$02 at $2003, where the JMP after the routine goes: a
// label inside a line, defined after it.
const Bytes intoAnInstruction = {0xA9, 0x01, 0xAD, 0xA9, 0x02, 0x8D, 0xC6, 0x02, 0x60, 0x4C, 0x03, 0x20};

// Two calls, the table of the routines they call, text and bytes.
const Bytes codeAndData = Join({{0x20, 0x07, 0x20, 0x20, 0x08, 0x20, 0x60, 0x60, 0x60},
                                {0x07, 0x20, 0x08, 0x20},
                                {'H', 'I', '!', 0x00},
                                {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09},
                                {'\'', 'A', ';', '"', '^', '\\', 'B', 0x9B}});

constexpr uint16_t origin = 0x2000;

// The plan of one segment at origin that runs from its start.
trace::ListingPlan PlanOf(const Bytes& code) {
  trace::ListingPlan plan;
  trace::HintError error;
  const Bytes file = LoadFileBuilder().Segment(origin, code).Run(origin);
  EXPECT_NE(trace::BuildListingPlan(file, {}, false, plan, error), 0);
  return plan;
}

uint16_t Last(const Bytes& code) { return static_cast<uint16_t>(origin + code.size() - 1); }

TEST(ListTraced, WritesThePlannedLines) {
  const trace::ListingPlan plan = PlanOf(intoAnInstruction);
  std::string out = "before\n";
  EXPECT_EQ(ListTraced(out, SyntaxMode::Plain, symDefaultGroups, plan, 0, intoAnInstruction.data(), origin,
                       Last(intoAnInstruction)),
            origin + intoAnInstruction.size());
  EXPECT_EQ(out,
            "before\n"
            "L2000:\n"
            "2000  A9 01       LDA\t#$01\n"
            "L2002:\n"
            "2002  AD A9 02    LDA\tTABMAP+6\n"
            "; jumped to from L2009\n"
            "L2003 = L2002+1\n"
            "2005  8D C6 02    STA\tCOLOR2\n"
            "2008  60          RTS\t\n"
            "\n"
            "L2009:\n"
            "2009  4C 03 20    JMP\tL2003\n");
}

// Listed a piece at a time, each piece from where the one before stopped, a
// range gives the lines of one call: the labels defined inside a line and the
// empty line after RTS stay with their line.
TEST(ListTraced, PiecesMakeTheWholeListing) {
  for (const Bytes* code : {&intoAnInstruction, &codeAndData}) {
    const trace::ListingPlan plan = PlanOf(*code);
    for (const SyntaxMode syntax : {SyntaxMode::Plain, SyntaxMode::Xa, SyntaxMode::Xasm}) {
      std::string whole;
      ListTraced(whole, syntax, symDefaultGroups, plan, 0, code->data(), origin, Last(*code));
      for (const std::size_t limit : {std::size_t{1}, std::size_t{60}}) {
        SCOPED_TRACE(testing::Message() << "syntax " << static_cast<int>(syntax) << ", limit " << limit);
        std::string pieces;
        std::vector<std::string> each;
        for (uint32_t at = origin; at <= Last(*code);) {
          std::string piece;
          const uint32_t next = ListTraced(piece, syntax, symDefaultGroups, plan, 0, code->data() + (at - origin),
                                           static_cast<uint16_t>(at), Last(*code), limit);
          ASSERT_GT(next, at);
          if (next <= Last(*code)) {
            EXPECT_GE(piece.size(), limit);
          }
          pieces += piece;
          each.push_back(piece);
          at = next;
        }
        EXPECT_EQ(pieces, whole);
        if (limit == 1 && code == &intoAnInstruction) {
          ASSERT_EQ(each.size(), 5u);
          EXPECT_TRUE(each[1].ends_with("L2002+1\n")) << each[1];
          EXPECT_TRUE(each[3].ends_with("\n\n")) << each[3];
        }
      }
    }
  }
}

}  // namespace
