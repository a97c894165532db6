// The comparison of two loads: what counts as the same load, every form of
// difference text, their order, and how many are told.

#include "compare/LoadCompare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/LoadFileBuilder.h"

namespace {

// Taking Bytes lets the tests pass a LoadFileBuilder chain directly, since it converts. With the
// default options a stretch of differences is one line, the sides are called A and B, and
// addresses have no names.
compare::Comparison Compare(const Bytes& a, const Bytes& b, const compare::CompareOptions& options = {}) {
  return compare::CompareLoads(a, b, options);
}

// The text in told is compared word for word and in order. The number in brackets is a hex offset
// into the file. For a byte it is that of the byte itself: after two header bytes and four address
// bytes the first one is at [0006]. For a run address, an init call or a store to other registers
// it is where the segment starts, so [0002] for the first.
struct CompareCase {
  const char* title;
  Bytes a;
  Bytes b;
  std::vector<std::string> told;  // empty: the same load
};

// Values climb by one from the start value and wrap after 0xFF through the cast. Counting(4, 0)
// gives 0 to 3, and Counting(0x1A, 5) gives 5 to 0x1E.
Bytes Counting(std::size_t count, uint8_t from) {
  Bytes bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(from + i);
  return bytes;
}

// Its layout explains the [0120] expected in "no run address": the header and the first segment
// end at 0x106, the init segment at 0x10C and the second block at 0x120, where the run segment
// starts.
const Bytes program =
    LoadFileBuilder().Filled(0x2000, 0x100, 0xEA).Init(0x2000).Filled(0x3000, 0x10, 0x60).Run(0x3000);

// Built on the first call and then shared by the two tests that walk through it, so neither may
// depend on changing a case.
const std::vector<CompareCase>& Cases() {
  // In "the later of two overlapping segments wins", A ends with 1 1 2 2 2 2 from $2000 and B with
  // 1 1 1 1 2 2, so $2002 and $2003 differ. The byte at $2002 comes from A's second segment, at
  // [000E], but from the third byte of B's second one, at [0010]. A stretch may run across equal
  // bytes: in "bytes that differ in one stretch" $4010 differs, then $40F3 to $40FF, which makes
  // one line with 13 more bytes.
  static const std::vector<CompareCase> cases{
      {"the same file", program, program, {}},
      {"a segment split in two, a repeated header, the run vector first",
       LoadFileBuilder().Filled(0x2000, 0x100, 1).Run(0x2000),
       LoadFileBuilder().Run(0x2000).Header().Filled(0x2000, 0x80, 1).Filled(0x2080, 0x80, 1),
       {}},
      {"overlaps that leave the same bytes",
       LoadFileBuilder().Segment(0x2000, {1, 2, 3, 4, 5, 6}),
       LoadFileBuilder().Filled(0x2000, 6, 9).Segment(0x2003, {4, 5, 6}).Segment(0x2000, {1, 2, 3}),
       {}},
      {"vectors in one segment with their neighbours",
       LoadFileBuilder().Segment(0x02D0, Join({Bytes(0x10, 7), WordBytes(0x2000), WordBytes(0x2000), Bytes(0x1C, 7)})),
       LoadFileBuilder().Filled(0x02D0, 0x10, 7).Run(0x2000).Filled(0x02E4, 0x1C, 7).Init(0x2000),
       {}},
      {"a partial run vector written whole", LoadFileBuilder().Segment(0x02E1, {0x20}), LoadFileBuilder().Run(0x2000),
       {}},
      {"$0000-$0000 loads nothing", LoadFileBuilder().Segment(0x2000, {1}).Segment(0x0000, {0x55}),
       LoadFileBuilder().Segment(0x2000, {1}), {}},
      {"an init call that finds less loaded",
       LoadFileBuilder().Filled(0x2000, 0x10, 1).Filled(0x2010, 0x10, 2).Init(0x2000),
       LoadFileBuilder().Filled(0x2000, 0x10, 1).Init(0x2000).Filled(0x2010, 0x10, 2),
       {"memory before init call 1 $2010-$201F: loaded in A ([001A]), not in B"}},
      {"another init address", LoadFileBuilder().Init(0x2100), LoadFileBuilder().Init(0x2180),
       {"init call 1: $2100 in A ([0002]), $2180 in B ([0002])"}},
      {"one init call more", LoadFileBuilder().Init(0x2000), LoadFileBuilder().Init(0x2000).Init(0x2000),
       {"event 2: none in A, init call $2000 in B ([0008])"}},
      {"no run address", program, LoadFileBuilder().Filled(0x2000, 0x100, 0xEA).Init(0x2000).Filled(0x3000, 0x10, 0x60),
       {"run address: $3000 in A ([0120]), none in B"}},
      {"another run address", LoadFileBuilder().Run(0x2000), LoadFileBuilder().Run(0x2001),
       {"run address: $2000 in A ([0002]), $2001 in B ([0002])"}},
      {"the later of two overlapping segments wins", LoadFileBuilder().Filled(0x2000, 4, 1).Filled(0x2002, 4, 2),
       LoadFileBuilder().Filled(0x2002, 4, 2).Filled(0x2000, 4, 1),
       {"final memory $2002: $02 in A ([000E]), $01 in B ([0010]) (and 1 more byte in $2002-$2003)"}},
      {"bytes that differ in one stretch", LoadFileBuilder().Filled(0x4000, 0x100, 0xA9),
       LoadFileBuilder()
           .Filled(0x4000, 0x10, 0xA9)
           .Filled(0x4010, 1, 0xEA)
           .Filled(0x4011, 0xE2, 0xA9)
           .Filled(0x40F3, 0x0D, 0xEA),
       {"final memory $4010: $A9 in A ([0016]), $EA in B ([001A]) (and 13 more bytes in $4010-$40FF)"}},
      {"zeros loaded or not", LoadFileBuilder().Filled(0x4000, 0x10, 0),
       LoadFileBuilder().Filled(0x4000, 4, 0).Filled(0x4008, 8, 0),
       {"final memory $4004-$4007: loaded in A ([000A]), not in B"}},
      {"loaded by B only", LoadFileBuilder().Filled(0x4000, 1, 0),
       LoadFileBuilder().Filled(0x3FF0, 0x20, 0),
       {"final memory $3FF0-$3FFF: loaded in B ([0006]), not in A", "final memory $4001-$400F: loaded in B ([0017]), not in A"}},
      {"another register", LoadFileBuilder().Segment(0xD301, {0xFE}), LoadFileBuilder().Segment(0xD300, {0xFF, 0xFE}),
       {"hardware store 1: $D301 in A ([0002]), $D300-$D301 in B ([0002])"}},
      {"another byte for the register", LoadFileBuilder().Segment(0xD301, {0xFE}),
       LoadFileBuilder().Segment(0xD301, {0xFF}), {"hardware store 1 $D301: $FE in A ([0006]), $FF in B ([0006])"}},
      {"other bytes for the registers", LoadFileBuilder().Segment(0xD000, Counting(0x20, 0)),
       LoadFileBuilder().Segment(0xD000, Join({Counting(4, 0), {0x99}, Counting(0x1A, 5), {0x99}})),
       {"hardware store 1 $D004: $04 in A ([000A]), $99 in B ([000A]) (and 1 more byte in $D004-$D01F)"}},
      {"an init call where B stores a register",
       LoadFileBuilder().Init(0x2000).Segment(0xD301, {0xFE}),
       LoadFileBuilder().Segment(0xD301, {0xFE}).Init(0x2000),
       {"event 1: init call $2000 in A ([0002]), hardware store $D301 in B ([0002])",
        "event 2: hardware store $D301 in A ([0008]), init call $2000 in B ([0007])"}},
      {"the memory a register store sees", LoadFileBuilder().Segment(0x2000, {1}).Segment(0xD301, {0xFE}),
       LoadFileBuilder().Segment(0x2000, {2}).Segment(0xD301, {0xFE}),
       {"memory before hardware store 1 $2000: $01 in A ([0006]), $02 in B ([0006])"}},
      {"a difference that stays is told once",
       LoadFileBuilder().Segment(0x2000, {1}).Init(0x2000).Init(0x2000),
       LoadFileBuilder().Segment(0x2000, {2}).Init(0x2000).Init(0x2000),
       {"memory before init call 1 $2000: $01 in A ([0006]), $02 in B ([0006])"}},
      {"a difference told again where it changes",
       LoadFileBuilder().Segment(0x2000, {1}).Init(0x2000).Segment(0x2000, {3}),
       LoadFileBuilder().Segment(0x2000, {2}).Init(0x2000),
       {"memory before init call 1 $2000: $01 in A ([0006]), $02 in B ([0006])", "final memory $2000: $03 in A ([0011]), $02 in B ([0006])"}},
      {"in load order",
       LoadFileBuilder().Segment(0x2000, {1}).Init(0x2000).Segment(0x3000, {1}).Run(0x2000),
       LoadFileBuilder().Segment(0x2000, {2}).Init(0x2001).Segment(0x3000, {2}).Run(0x2001),
       {"memory before init call 1 $2000: $01 in A ([0006]), $02 in B ([0006])", "init call 1: $2000 in A ([0007]), $2001 in B ([0007])",
        "final memory $3000: $01 in A ([0011]), $02 in B ([0011])", "run address: $2000 in A ([0012]), $2001 in B ([0012])"}},
  };
  return cases;
}

TEST(LoadCompare, DifferencesInLoadOrder) {
  for (const CompareCase& c : Cases()) {
    SCOPED_TRACE(c.title);
    const compare::Comparison comparison = Compare(c.a, c.b);
    EXPECT_EQ(comparison.told, c.told);
    // Count and the number of lines agree here because no case has more differences than are told;
    // TellsElevenAndCountsTheRest covers the other situation.
    EXPECT_EQ(comparison.count, c.told.size());
    EXPECT_EQ(comparison.Same(), c.told.empty());
  }
}

// Comparing B with A finds as many differences, with the sides swapped.
TEST(LoadCompare, SidesSwap) {
  for (const CompareCase& c : Cases()) {
    SCOPED_TRACE(c.title);
    // Just the number is compared in the loop, because swapping the sides changes the texts; the
    // check after it spells out one swapped line.
    EXPECT_EQ(Compare(c.b, c.a).count, c.told.size());
  }
  EXPECT_EQ(Compare(LoadFileBuilder().Init(0x2180), LoadFileBuilder().Init(0x2100)).told,
            std::vector<std::string>{"init call 1: $2180 in A ([0002]), $2100 in B ([0002])"});
}

// The segments hold one byte each and lie two addresses apart, so an address that neither side
// loads separates them and they stay 15 differences instead of one stretch.
TEST(LoadCompare, TellsElevenAndCountsTheRest) {
  LoadFileBuilder a;
  LoadFileBuilder b;
  for (uint16_t i = 0; i < 15; ++i) {
    a.Segment(static_cast<uint16_t>(0x2000 + 2 * i), {1});
    b.Segment(static_cast<uint16_t>(0x2000 + 2 * i), {2});
  }
  const compare::Comparison comparison = Compare(a, b);
  EXPECT_EQ(comparison.count, 15u);
  // Guards front and back below, which need a list that is not empty.
  ASSERT_EQ(comparison.told.size(), compare::toldDifferences);
  EXPECT_EQ(comparison.told.front(), "final memory $2000: $01 in A ([0006]), $02 in B ([0006])");
  // The eleventh difference has i = 10 and so address $2014. Each earlier segment takes five
  // bytes, four for the addresses and one of data, which puts its byte at 6 + 5 * 10 = 56, or
  // [0038].
  EXPECT_EQ(comparison.told.back(), "final memory $2014: $01 in A ([0038]), $02 in B ([0038])");
}

// A repaired file with -gaps loads $00 into the gaps it fills.
TEST(LoadCompare, ZeroFillInBCanBeLeftOut) {
  // The source leaves $0500-$050F unloaded between its two segments. The filled file covers the
  // gap within one long segment, where its zeros begin at 6 + 0x100, the [0106] in the text
  // expected below.
  const Bytes source = LoadFileBuilder().Filled(0x0400, 0x100, 1).Filled(0x0510, 0xF0, 2).Init(0x0400);
  const Bytes filled = LoadFileBuilder().Segment(0x0400, Join({Bytes(0x100, 1), Bytes(0x10, 0), Bytes(0xF0, 2)}))
                           .Init(0x0400);
  const compare::CompareOptions zeroFill{.zeroFillInB = true};
  // The init vector lies at different offsets in the two files, which does not count as a
  // difference.
  EXPECT_TRUE(Compare(source, filled, zeroFill).Same());
  EXPECT_EQ(Compare(source, filled).told,
            std::vector<std::string>{"memory before init call 1 $0500-$050F: loaded in B ([0106]), not in A"});
  // Only $00, only in B, and only where A has loaded nothing so far.
  const Bytes filledWithFF =
      LoadFileBuilder().Segment(0x0400, Join({Bytes(0x100, 1), Bytes(0x10, 0xFF), Bytes(0xF0, 2)})).Init(0x0400);
  EXPECT_EQ(Compare(source, filledWithFF, zeroFill).count, 1u);
  // With the sides swapped the zeros are in A, and the option does not excuse them there.
  EXPECT_EQ(Compare(filled, source, zeroFill).count, 1u);
  // Built without a file header, so that it can be appended to a complete file as one more
  // segment.
  const Bytes gapLoaded = LoadFileBuilder(false).Filled(0x0500, 0x10, 3);
  const Bytes loadsGapLater = Join({source, gapLoaded});
  // Both sides load 3 into the gap in the end. At the init call the zeros are still B's alone and
  // are left out, so nothing remains to tell.
  EXPECT_EQ(Compare(loadsGapLater, Join({filled, gapLoaded}), zeroFill).count, 0u);
  // Here A has loaded the gap by the end while B still holds the zeros, so they no longer pass as
  // filling. The source is 0x200 bytes long, and four address bytes later the first 3 is at
  // [0204].
  EXPECT_EQ(Compare(loadsGapLater, filled, zeroFill).told,
            std::vector<std::string>{"final memory $0500: $03 in A ([0204]), $00 in B ([0106]) (and 15 more bytes in $0500-$050F)"});
}

TEST(LoadCompare, NamesTheSidesAsTold) {
  const compare::CompareOptions named{.nameA = "the source", .nameB = "the repaired file"};
  // The blocks overlap at $2001 with equal bytes, which leaves $2000 to the first side and $2002
  // to the second. Each side name takes the place of "in A" or "in B" throughout the line.
  EXPECT_EQ(Compare(LoadFileBuilder().Filled(0x2000, 2, 1).Run(0x2000), LoadFileBuilder().Filled(0x2001, 2, 1), named)
                .told,
            (std::vector<std::string>{"final memory $2000: loaded in the source ([0006]), not in the repaired file",
                                      "final memory $2002: loaded in the repaired file ([0007]), not in the source",
                                      "run address: $2000 in the source ([0008]), none in the repaired file"}));
}

// Every differing byte on its own line, at its own offsets: adjacent ones
// under the line that names their run, each byte a difference.
TEST(LoadCompare, EveryByteAtItsOffsets) {
  const compare::CompareOptions everyByte{.everyByte = true};
  // Memory ends as 1 2 3 4 5 6 in A and 1 9 9 9 5 9 in B. The equal byte at $2004 ends the run
  // here, unlike in the one-line form, so $2005 gets a line without a heading. B's second segment
  // adds four address bytes, which is why $2002 is at [0008] in A but at [000C] in B.
  const compare::Comparison memory =
      Compare(LoadFileBuilder().Segment(0x2000, {1, 2, 3, 4, 5, 6}).Run(0x2000),
              LoadFileBuilder().Segment(0x2000, {1, 9}).Segment(0x2002, {9, 9, 5, 9}).Run(0x2002), everyByte);
  EXPECT_EQ(memory.told, (std::vector<std::string>{
                             "final memory $2001-$2003, 3 bytes:",
                             "  $2001: $02 in A ([0007]), $09 in B ([0007])",
                             "  $2002: $03 in A ([0008]), $09 in B ([000C])",
                             "  $2003: $04 in A ([0009]), $09 in B ([000D])",
                             "final memory $2005: $06 in A ([000B]), $09 in B ([000F])",
                             "run address: $2000 in A ([000C]), $2002 in B ([0010])",
                         }));
  // Four bytes and the run address. The heading above the three adjacent bytes is a line but no
  // difference, so told has six entries.
  EXPECT_EQ(memory.count, 5u);
  EXPECT_EQ(memory.toldCount, 5u);
  const compare::Comparison registers = Compare(LoadFileBuilder().Segment(0xD000, Counting(0x10, 0)),
                                                LoadFileBuilder().Segment(0xD000, Join({Counting(3, 0), {9, 9}, Counting(0x0B, 5)})),
                                                everyByte);
  EXPECT_EQ(registers.told, (std::vector<std::string>{
                                "hardware store 1 $D003-$D004, 2 bytes:",
                                "  $D003: $03 in A ([0009]), $09 in B ([0009])",
                                "  $D004: $04 in A ([000A]), $09 in B ([000A])",
                            }));
  // Without it, the same differences as one line each.
  EXPECT_EQ(Compare(LoadFileBuilder().Segment(0xD000, Counting(0x10, 0)),
                    LoadFileBuilder().Segment(0xD000, Join({Counting(3, 0), {9, 9}, Counting(0x0B, 5)})))
                .told,
            std::vector<std::string>{"hardware store 1 $D003: $03 in A ([0009]), $09 in B ([0009]) (and 1 more byte in $D003-$D004)"});
}

// At most toldLinesEveryByte lines, the rest counted; a run's line is told
// only with a line of its bytes after it.
TEST(LoadCompare, EveryByteUpToItsLines) {
  const compare::CompareOptions everyByte{.everyByte = true};
  // One unbroken run of 0x3000 bytes, more than the limit on lines. The heading uses up one line,
  // so one byte fewer than the limit is told, while count still covers the whole run.
  const compare::Comparison run =
      Compare(LoadFileBuilder().Filled(0x1000, 0x3000, 1), LoadFileBuilder().Filled(0x1000, 0x3000, 2), everyByte);
  ASSERT_EQ(run.told.size(), compare::toldLinesEveryByte);
  EXPECT_EQ(run.told.front(), "final memory $1000-$3FFF, 12288 bytes:");
  // $370E is 0x270E above the start of the run, and with the six bytes in front of the data it is
  // at [2714].
  EXPECT_EQ(run.told.back(), "  $370E: $01 in A ([2714]), $02 in B ([2714])");
  EXPECT_EQ(run.toldCount, compare::toldLinesEveryByte - 1);
  EXPECT_EQ(run.count, 0x3000u);

  // Single bytes apart up to the last line, then a run of two.
  const std::size_t singles = compare::toldLinesEveryByte - 1;
  // Ones at even positions with zeros between them differ from B's zeros as single bytes, each
  // taking one line. The pair after them is a run and would need a heading. Even at this length
  // the segment stays well below the hardware registers at $D000.
  Bytes a(2 * singles + 2, 0);
  for (std::size_t i = 0; i < singles; ++i) a[2 * i] = 1;
  a[2 * singles] = a[2 * singles + 1] = 1;
  const compare::Comparison cut =
      Compare(LoadFileBuilder().Segment(0x1000, a), LoadFileBuilder().Filled(0x1000, a.size(), 0), everyByte);
  // One line is still free, but the heading of the pair would fill it with no byte line after it,
  // so it is left out. The two bytes of the pair are in count alone.
  EXPECT_EQ(cut.told.size(), singles);
  EXPECT_EQ(cut.toldCount, singles);
  EXPECT_EQ(cut.count, singles + 2);
}

// The comparison goes as far as each load goes; the fault is the caller's.
TEST(LoadCompare, ComparesAsFarAsEachLoads) {
  const LoadFileBuilder sound = LoadFileBuilder().Segment(0x2000, {1});
  // The segment declares 256 bytes and only two follow. The builder is copied, so sound itself
  // stays whole, and the result shows that the two bytes present do not count as loaded either.
  const Bytes truncated = LoadFileBuilder(sound).RawSegment(0x3000, 0x30FF, {1, 2});
  EXPECT_TRUE(Compare(sound, truncated).Same());
  // An empty file and one with nothing but a header load equally little, so they compare as the
  // same.
  EXPECT_TRUE(Compare(Bytes{}, LoadFileBuilder()).Same());
}

// An address goes by the name at it or the nearest one below within reach;
// a range by its first address.
TEST(LoadCompare, AddressTextByNames) {
  // A name reaches 255 bytes up: $20FF is still start+255, while $2200 is 256 above table and
  // stays a bare number. From $2100 on, table is nearer than start and takes over.
  const compare::AddressName names[] = {{0x0000, "zero"}, {0x2000, "start"}, {0x2100, "table"}, {0xFFFF, "top"}};
  const struct {
    uint32_t first;
    uint32_t last;
    const char* text;
  } cases[] = {
      {0x2000, 0x2000, "start ($2000)"},
      {0x2001, 0x2001, "start+1 ($2001)"},
      {0x20FF, 0x20FF, "start+255 ($20FF)"},
      {0x2100, 0x2103, "table ($2100-$2103)"},
      {0x21FF, 0x2201, "table+255 ($21FF-$2201)"},
      {0x2200, 0x2200, "$2200"},          // 256 above the nearest name
      {0x2200, 0x2210, "$2200-$2210"},
      {0x0000, 0x0000, "zero ($0000)"},
      {0xFFFE, 0xFFFF, "$FFFE-$FFFF"},    // the name above counts for nothing
      {0xFFFF, 0xFFFF, "top ($FFFF)"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.text);
    EXPECT_EQ(compare::AddressText(each.first, each.last, names), each.text);
  }
  // With no names at all the text is the bare range.
  EXPECT_EQ(compare::AddressText(0x2000, 0x2001, {}), "$2000-$2001");
  // Without names the comparison's lines are those of before.
  const Bytes a = LoadFileBuilder().Segment(0x2001, {1, 2}).Run(0x2000);
  // $2200 is one byte out of reach of table, so this run address stays a number even when the
  // names are given, while A's $2000 becomes start.
  const Bytes b = LoadFileBuilder().Segment(0x2001, {1, 3}).Run(0x2200);
  EXPECT_EQ(Compare(a, b).told, (std::vector<std::string>{"final memory $2002: $02 in A ([0007]), $03 in B ([0007])",
                                                          "run address: $2000 in A ([0008]), $2200 in B ([0008])"}));
  // The names are used for the address that heads a line as well as for the run addresses told
  // within it; offsets and byte values stay as they were.
  EXPECT_EQ(Compare(a, b, {.names = names}).told,
            (std::vector<std::string>{"final memory start+2 ($2002): $02 in A ([0007]), $03 in B ([0007])",
                                      "run address: start ($2000) in A ([0008]), $2200 in B ([0008])"}));
}

}  // namespace
