#include "listing/TracedListing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "listing/AtariSymbols.h"
#include "listing/Syntax.h"
#include "support/LoadFileBuilder.h"
#include "plan/HintsFile.h"
#include "plan/ListingPlan.h"
#include "xex/LoadScan.h"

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
plan::ListingPlan PlanOf(const Bytes& code) {
  plan::ListingPlan plan;
  plan::HintError error;
  const Bytes file = LoadFileBuilder().Segment(origin, code).Run(origin);
  EXPECT_NE(plan::BuildListingPlan(file, {}, false, plan, error), 0);
  return plan;
}

uint16_t Last(const Bytes& code) { return static_cast<uint16_t>(origin + code.size() - 1); }

TEST(ListTraced, WritesThePlannedLines) {
  const plan::ListingPlan plan = PlanOf(intoAnInstruction);
  std::string out = "before\n";
  EXPECT_EQ(listing::ListTraced(out, listing::SyntaxMode::Plain, listing::symDefaultGroups, plan, 0,
                                intoAnInstruction.data(), origin, Last(intoAnInstruction)),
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
    const plan::ListingPlan plan = PlanOf(*code);
    for (const listing::SyntaxMode syntax :
         {listing::SyntaxMode::Plain, listing::SyntaxMode::Xa, listing::SyntaxMode::Xasm}) {
      std::string whole;
      listing::ListTraced(whole, syntax, listing::symDefaultGroups, plan, 0, code->data(), origin, Last(*code));
      for (const std::size_t limit : {std::size_t{1}, std::size_t{60}}) {
        SCOPED_TRACE(testing::Message() << "syntax " << static_cast<int>(syntax) << ", limit " << limit);
        std::string pieces;
        std::vector<std::string> each;
        for (uint32_t at = origin; at <= Last(*code);) {
          std::string piece;
          const uint32_t next =
              listing::ListTraced(piece, syntax, listing::symDefaultGroups, plan, 0, code->data() + (at - origin),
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

using listing::LineName;
using listing::LineRecord;
using listing::LineRecords;
using listing::NameKind;

// LDA #<$2013 / STA ICBAL / LDA #>$2013 / STA ICBAH, a store to $0600, which
// the hints name, LDA RTCLOK+2 and a loop, then text.
const Bytes withHints = {0xA9, 0x13, 0x8D, 0x44, 0x03, 0xA9, 0x20, 0x8D, 0x45, 0x03, 0x8D, 0x00, 0x06,
                         0xA5, 0x14, 0x4C, 0x0F, 0x20, 0x00, 'H',  'I',  0x9B};
const std::string withHintsText = "comment 2000 the start\nlabel 2000 START\nlabel 0600 SCRATCH\n";

// A file and the hints it is traced with.
struct Traced {
  const char* what;
  Bytes file;
  std::string hints;
};

// What each record is, as "kind address text", a line each, and its names as
// "  name at address" lines after it.
std::string Described(const LineRecords& records) {
  static constexpr const char* kinds[] = {"comment", "label", "row", "equate", "blank"};
  std::string text;
  for (const LineRecord& line : records.lines) {
    text += kinds[static_cast<int>(line.kind)];
    text += " " + std::to_string(line.address) + " " + std::string(records.Text(line)) + "\n";
    for (const LineName& name : records.Names(line)) {
      static constexpr const char* nameKinds[] = {"label", "equate", "atari"};
      text += "  " + std::string(records.Text(line).substr(name.at, name.length)) + " " +
              nameKinds[static_cast<int>(name.kind)] + " " + std::to_string(name.address) + " " +
              std::to_string(name.operandBytes) + "\n";
    }
  }
  return text;
}

// Every segment of the file, listed and recorded: the records' lines, one after
// another with a '\n' each, are the plain listing, and each name in them
// stands for what it names.
void ExpectRecordsAreTheListing(const Traced& traced) {
  SCOPED_TRACE(traced.what);
  plan::Hints hints;
  plan::HintError error;
  ASSERT_NE(plan::ParseHints(traced.hints, nullptr, hints, error), 0) << error.text;
  plan::ListingPlan plan;
  ASSERT_NE(plan::BuildListingPlan(traced.file, hints, false, plan, error), 0) << error.text;
  const xex::LoadScan scan = xex::ScanLoadFile(traced.file);
  LineRecords records;
  for (std::size_t s = 0; s < scan.segments.size(); ++s) {
    const xex::Segment& segment = scan.segments[s];
    SCOPED_TRACE(testing::Message() << "segment " << s);
    const uint8_t* bytes = traced.file.data() + segment.dataOffset;
    std::string listing;
    listing::ListTraced(listing, listing::SyntaxMode::Plain, listing::symDefaultGroups, plan, s, bytes, segment.first,
                        segment.last);
    listing::RecordTraced(records, listing::symDefaultGroups, plan, s, bytes, segment.first, segment.last);
    std::string lines;
    for (const LineRecord& line : records.lines) {
      const std::string_view text = records.Text(line);
      lines += text;
      lines += '\n';
      std::size_t after = 0;
      for (const LineName& name : records.Names(line)) {
        ASSERT_GE(name.at, after) << "names in order, apart";
        ASSERT_LE(name.at + name.length, text.size());
        after = name.at + name.length;
        const std::string_view shown = text.substr(name.at, name.length);
        plan::GeneratedName buffer;
        switch (name.kind) {
          case NameKind::Label: EXPECT_EQ(shown, plan.LabelName(name.address, buffer)); break;
          case NameKind::Equate: EXPECT_EQ(shown, plan.EquateName(name.address)); break;
          case NameKind::AtariName: {
            // The name for reading the address, or for writing it.
            const char* reading = listing::FindSymbol(name.address, 0, listing::symDefaultGroups);
            const char* writing = listing::FindSymbol(name.address, 1, listing::symDefaultGroups);
            EXPECT_TRUE((reading != nullptr && shown == reading) || (writing != nullptr && shown == writing)) << shown;
            break;
          }
        }
      }
    }
    EXPECT_EQ(lines, listing);
    EXPECT_EQ(records.text, listing);
  }
}

TEST(RecordTraced, TheRecordsAreThePlainListing) {
  const Traced cases[] = {
      {"a label inside a line", LoadFileBuilder().Segment(origin, intoAnInstruction).Run(origin), ""},
      {"calls, words, text and bytes", LoadFileBuilder().Segment(origin, codeAndData).Run(origin), ""},
      // LDA lo,X / STA $80 / LDA hi,X / STA $81 / JMP ($0080): split tables.
      {"split tables",
       LoadFileBuilder()
           .Segment(0x2000, {0xA2, 0x01, 0xBD, 0x11, 0x20, 0x85, 0x80, 0xBD, 0x14, 0x20, 0x85, 0x81, 0x6C, 0x80, 0x00,
                             0x00, 0x00, 0x17, 0x1A, 0x1D, 0x20, 0x20, 0x20, 0xA9, 0x01, 0x60, 0xA9, 0x02, 0x60, 0xA9,
                             0x03, 0x60})
           .Run(0x2000),
       ""},
      // LDA $2009 begins in one segment and ends in the next: the notes name
      // the label, which is no name of the line.
      {"an instruction across two segments",
       LoadFileBuilder().Segment(0x2000, {0xA2, 0x00, 0xAD}).Segment(0x2003, {0x09, 0x20, 0x8D, 0xC6, 0x02, 0x60, 0x94})
           .Run(0x2000),
       ""},
      {"the hints' comments, names and an equate",
       LoadFileBuilder()
           .Segment(0x2000, withHints)
           .Run(0x2000),
       withHintsText},
  };
  for (const Traced& traced : cases) ExpectRecordsAreTheListing(traced);
}

TEST(RecordTraced, EachLineHasItsKindAndItsNames) {
  LineRecords records;
  // What the records held before goes.
  records.text = "before\n";
  records.lines.push_back({});
  records.names.push_back({});
  const plan::ListingPlan plan = PlanOf(intoAnInstruction);
  listing::RecordTraced(records, listing::symDefaultGroups, plan, 0, intoAnInstruction.data(), origin,
                        Last(intoAnInstruction));
  EXPECT_EQ(Described(records),
            "label 8192 L2000:\n"
            "  L2000 label 8192 2\n"
            "row 8192 2000  A9 01       LDA\t#$01\n"
            "label 8194 L2002:\n"
            "  L2002 label 8194 2\n"
            "row 8194 2002  AD A9 02    LDA\tTABMAP+6\n"
            "  TABMAP+6 atari 681 2\n"
            "comment 0 ; jumped to from L2009\n"
            "equate 8195 L2003 = L2002+1\n"
            "  L2003 label 8195 2\n"
            "  L2002 label 8194 2\n"
            "row 8197 2005  8D C6 02    STA\tCOLOR2\n"
            "  COLOR2 atari 710 2\n"
            "row 8200 2008  60          RTS\t\n"
            "blank 0 \n"
            "label 8201 L2009:\n"
            "  L2009 label 8201 2\n"
            "row 8201 2009  4C 03 20    JMP\tL2003\n"
            "  L2003 label 8195 2\n");

  // The hints' comment and names, the halves of an address, an equate and a
  // zero page name.
  plan::Hints hints;
  plan::HintError error;
  ASSERT_NE(plan::ParseHints(withHintsText, nullptr, hints, error), 0) << error.text;
  plan::ListingPlan hinted;
  const Bytes file = LoadFileBuilder().Segment(origin, withHints).Run(origin);
  ASSERT_NE(plan::BuildListingPlan(file, hints, false, hinted, error), 0);
  listing::RecordTraced(records, listing::symDefaultGroups, hinted, 0, withHints.data(), origin, Last(withHints));
  EXPECT_EQ(Described(records),
            "comment 0 ; the start\n"
            "label 8192 START:\n"
            "  START label 8192 2\n"
            "row 8192 2000  A9 13       LDA\t#<L2013\n"
            "  L2013 label 8211 2\n"
            "row 8194 2002  8D 44 03    STA\tB0_ICBAL\n"
            "  B0_ICBAL atari 836 2\n"
            "row 8197 2005  A9 20       LDA\t#>L2013\n"
            "  L2013 label 8211 2\n"
            "row 8199 2007  8D 45 03    STA\tB0_ICBAH\n"
            "  B0_ICBAH atari 837 2\n"
            "row 8202 200A  8D 00 06    STA\tSCRATCH\n"
            "  SCRATCH equate 1536 2\n"
            "row 8205 200D  A5 14       LDA\tRTCLOK+2\n"
            "  RTCLOK+2 atari 20 1\n"
            "comment 0 ; jumped to from L200F\n"
            "label 8207 L200F:\n"
            "  L200F label 8207 2\n"
            "row 8207 200F  4C 0F 20    JMP\tL200F\n"
            "  L200F label 8207 2\n"
            "row 8210 2012  00\n"
            "comment 0 ; address built by START, $2005\n"
            "label 8211 L2013:\n"
            "  L2013 label 8211 2\n"
            "row 8211 2013  48 49 9B\n");
}

}  // namespace
