#include "plan/ByteClassification.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/LoadFileBuilder.h"
#include "plan/MomentTraces.h"
#include "plan/PlanHints.h"
#include "support/StageFixtures.h"

namespace plan {
namespace {

struct Classified {
  Hints hints;
  PlanState state;

  explicit Classified(const Bytes& file, Hints given = {}) : hints(std::move(given)), state(file, hints) {
    ForceHints(state);
    TraceMoments(state);
    ClassifyBytes(state);
  }

  std::set<uint16_t> Wanted() const {
    std::set<uint16_t> wanted;
    for (uint32_t at = 0; at < trace::addressCount; ++at) {
      if (state.wanted.Test(at)) wanted.insert(static_cast<uint16_t>(at));
    }
    return wanted;
  }
};

// LDA $2008, JSR $2010, RTS, a byte, "HELLO", three bytes, $2010 RTS, the
// words $2003 and $2010, a byte.
const Bytes program = LoadFileBuilder()
                          .Segment(0x2000, Join({{0xAD, 0x08, 0x20, 0x20, 0x10, 0x20, 0x60, 0x00}, TextBytes("HELLO"),
                                                 {0x00, 0x00, 0x00, 0x60, 0x03, 0x20, 0x10, 0x20, 0x00}}))
                          .Run(0x2000)
                          .bytes();

TEST(ByteClassification, CodeTextAndWordTables) {
  const Classified classified(program);
  EXPECT_EQ(RolesOf(classified.state, 0), "IooIooIDTTTTTDDDIWwWwD");
  // The run address is an entry, and gets a label too.
  EXPECT_EQ(classified.Wanted(), (std::set<uint16_t>{0x2000, 0x2003, 0x2008, 0x2010}));
  for (uint8_t byte : classified.state.tables.segments[0].bytes) EXPECT_EQ(byte & PlanSegment::reached, 0);
}

TEST(ByteClassification, AWordTableIsTwoWordsOrMoreThatPointAtCode) {
  EXPECT_EQ(RolesOf(Classified(LoadFileBuilder().Segment(0x2000, {0x60, 0x00, 0x20, 0x00}).Run(0x2000)).state, 0),
            "IDDD");
  EXPECT_EQ(RolesOf(Classified(LoadFileBuilder()
                                   .Segment(0x2000, {0x60, 0x00, 0x20, 0x00, 0x20, 0x34, 0x12})
                                   .Run(0x2000))
                        .state,
                    0),
            "IWwWwDD");
}

TEST(ByteClassification, HintsRuleTheBytesTheyName) {
  // Forced text only where the bytes are printable; forced words point
  // anywhere, and only those into listed bytes want labels.
  const Classified classified(
      LoadFileBuilder().Segment(0x2000, {0x60, 'A', 0x01, 'B', 'C', 0x00, 0x20, 0x34, 0x12, 0xEA}).Run(0x2000),
      Hints{{{HintKind::Text, 0x2001, 0x2004, 1}, {HintKind::Words, 0x2005, 0x2008, 2},
             {HintKind::Data, 0x2009, 0x2009, 3}},
            {},
            {}});
  EXPECT_EQ(RolesOf(classified.state, 0), "ITDTTWwWwD");
  EXPECT_EQ(classified.Wanted(), (std::set<uint16_t>{0x2000}));
}

TEST(ByteClassification, TablesTheCodeReadsComeBeforeText) {
  // LDA $2010,X / PHA / LDA $200E,X / PHA / RTS, the tables of the routines
  // at $2012 and $2014, less one ("!" and " " are printable), under data hints
  // too; then JMP ($201A), whose vector "Z " points at $205A.
  const Bytes dispatch = LoadFileBuilder()
                             .Segment(0x2000, {0xBD, 0x10, 0x20, 0x48, 0xBD, 0x0E, 0x20, 0x48, 0x60, 0x00, 0x00, 0x00,
                                               0x00, 0x00, 0x11, 0x13, 0x20, 0x20, 0x60, 0x00, 0x60})
                             .Run(0x2000);
  const Classified classified(dispatch);
  EXPECT_EQ(RolesOf(classified.state, 0), "IooIIooIIDDDDDLLHHIDI");
  EXPECT_EQ(RolesOf(Classified(dispatch, Hints{{{HintKind::Data, 0x200E, 0x2011, 1}}, {}, {}}).state, 0),
            "IooIIooIIDDDDDLLHHIDI");
  const Classified vector(LoadFileBuilder()
                              .Segment(0x2000, Join({{0x6C, 0x03, 0x20, 'Z', ' '}, TextBytes("ZAP!"), {0x00}}))
                              .Segment(0x205A, {0x60})
                              .Run(0x2000));
  EXPECT_EQ(RolesOf(vector.state, 0), "IooWwTTTTD");
}

TEST(ByteClassification, ScreenHintsAreScreenCodesWherePrintable) {
  const Classified classified(LoadFileBuilder().Segment(0x2000, {0x60, 0x28, 0x40, 0x61, 0x7B, 0xA1}).Run(0x2000),
                              Hints{{{HintKind::Screen, 0x2001, 0x2005, 1}}, {}, {}});
  EXPECT_EQ(RolesOf(classified.state, 0), "ISDSDD");
}

TEST(ByteClassification, AWordTableEndsInTheFirstByteOfAString) {
  // The words $2007 and $2008, the second's high byte the blank of " HEY",
  // which stays text; before " HI" it leaves "HI", which does not read as text.
  const auto roles = [](const char* text) {
    return RolesOf(Classified(LoadFileBuilder()
                                  .Segment(0x2000, Join({{0x20, 0x07, 0x20, 0x20, 0x08, 0x20, 0x60, 0x60, 0x60,
                                                          0x07, 0x20, 0x08},
                                                         TextBytes(text), {0x00}}))
                                  .Run(0x2000))
                       .state,
                   0);
  };
  EXPECT_EQ(roles(" HEY"), "IooIooIIIWwWwTTTD");
  EXPECT_EQ(roles(" HI"), "IooIooIIIWwWwDDD");
}

TEST(ByteClassification, TextAndTablesAreFoundWhereverTheyFall) {
  // RTS, zeros, then the words $2000 $2000 and "HELLO" with its end or
  // without, or the string alone: the same roles wherever they stand against
  // 64 addresses and the ends of the free bytes.
  const auto roles = [](const Bytes& bytes) {
    return RolesOf(Classified(LoadFileBuilder().Segment(0x2000, bytes).Run(0x2000)).state, 0);
  };
  const Bytes table = {0x00, 0x20, 0x00, 0x20};
  const std::vector<std::pair<Bytes, std::string>> tails = {
      {Join({table, TextBytes("HELLO"), {0x00}}), "WwWwTTTTTD"},
      {Join({table, TextBytes("HELLO")}), "WwWwTTTTT"},
      {Join({TextBytes("HELLO"), {0x00}}), "TTTTTD"},
  };
  for (const auto& [tail, tailRoles] : tails) {
    for (std::size_t zeros = 0; zeros <= 130; ++zeros) {
      SCOPED_TRACE(tailRoles + " after zeros: " + std::to_string(zeros));
      std::string expected(1, 'I');
      expected.append(zeros, 'D').append(tailRoles);
      EXPECT_EQ(roles(Join({{0x60}, Bytes(zeros, 0x00), tail})), expected);
    }
  }
}

TEST(ByteClassification, TablesThatAdjoinPartAtTheirLabels) {
  // LDA $2007,X / LDA $200B,X / RTS, then "LOAD" and a sine table "sgZOC":
  // one printable run, no text as a whole, but "LOAD" is.
  const Classified classified(
      LoadFileBuilder()
          .Segment(0x2000, Join({{0xBD, 0x07, 0x20, 0xBD, 0x0B, 0x20, 0x60}, TextBytes("LOADsgZOC"), {0x01}}))
          .Run(0x2000));
  EXPECT_EQ(RolesOf(classified.state, 0), "IooIooITTTTDDDDDD");
}

TEST(ByteClassification, AnInstructionThatWouldOverlapHintedDataIsData) {
  // The init call's trace runs through $2000 LDA #0 whatever the hints say;
  // the hint, for the memory at the end, wins.
  const Classified classified(LoadFileBuilder().Segment(0x2000, {0xA9, 0x00, 0x60}).Init(0x2000),
                              Hints{{{HintKind::Data, 0x2001, 0x2001, 1}}, {}, {}});
  EXPECT_EQ(RolesOf(classified.state, 0), "DDI");
}

TEST(ByteClassification, AnInstructionThatRunsIntoTheVectorsIsData) {
  // NOP, NOP, then LDA whose operand would be RUNAD's bytes.
  const Classified classified(
      LoadFileBuilder().Segment(0x02DD, {0xEA, 0xEA, 0xAD, 0xDD, 0x02}).Init(0x02DD));
  EXPECT_EQ(RolesOf(classified.state, 0), "IIDDD");
}

TEST(ByteClassification, WantsWhatOperandsNameAndTheHintsLabels) {
  // LDA $80 (a zero page operand keeps its number), LDA #<$2010, LDX #>$2010,
  // JSR CIOV (no listed byte), RTS; six bytes; "AB", too short for text.
  const Classified classified(
      LoadFileBuilder()
          .Segment(0x0080, {0})
          .Segment(0x2000, Join({{0xA5, 0x80, 0xA9, 0x10, 0xA2, 0x20, 0x20, 0x56, 0xE4, 0x60},
                                 Bytes(6, 0), TextBytes("AB"), {0x00}}))
          .Run(0x2000),
      Hints{{}, {}, {{0x200A, "Gap", 1}}});
  EXPECT_EQ(RolesOf(classified.state, 1), "IoIoIoIooIDDDDDDDDD");
  EXPECT_EQ(classified.Wanted(), (std::set<uint16_t>{0x2000, 0x200A, 0x2010}));
}

TEST(ByteClassification, ABitThatSkipsAnInstructionIsAByteBeforeIt) {
  const auto roles = [](const Bytes& code) {
    return RolesOf(Classified(LoadFileBuilder().Segment(0x2000, code).Run(0x2000)).state, 0);
  };
  // LDA #1, BIT $02A9 over LDA #2, RTS, JMP $2003; then BIT zero page over SEC.
  EXPECT_EQ(roles({0xA9, 0x01, 0x2C, 0xA9, 0x02, 0x60, 0x4C, 0x03, 0x20}), "IoDIoIIoo");
  EXPECT_EQ(roles({0xA9, 0x01, 0x24, 0x38, 0x60, 0x4C, 0x03, 0x20}), "IoDIIIoo");
  // A way into the middle of another instruction keeps it whole, and so does
  // a BIT whose hidden bytes do not make one instruction of its operand's size.
  EXPECT_EQ(roles({0xA9, 0x01, 0xAD, 0xA9, 0x02, 0x60, 0x4C, 0x03, 0x20}), "IoIooIIoo");
  EXPECT_EQ(roles({0xA9, 0x01, 0x2C, 0x38, 0x60, 0x60, 0x4C, 0x03, 0x20}), "IoIooIIoo");
}

}  // namespace
}  // namespace plan
