// The loader model that judges restructured listings and repaired files: what
// it records, which differences count, and how it names the first one.

#include <gtest/gtest.h>

#include "support/LoadEquivalence.h"

namespace {

// The second segment overlays just the first two bytes of the first, so the two init calls can be
// told apart only if each keeps the memory as it stood when it was made.
TEST(LoadModel, RecordsInitCallsWithTheirMemoryAndTheRunAddress) {
  const Bytes file =
      LoadFileBuilder().Filled(0x3000, 4, 0x11).Init(0x3000).Header().Filled(0x3000, 2, 0x22).Init(0x3001).Run(0x3000);
  const LoadTrace trace = LoadInModel(file);
  EXPECT_EQ(trace.fault, "");
  ASSERT_EQ(trace.initCalls.size(), 2u);
  EXPECT_EQ(trace.initCalls[0].address, 0x3000);
  EXPECT_EQ(trace.initCalls[0].memory[0x3000], 0x11);
  EXPECT_EQ(trace.initCalls[1].address, 0x3001);
  EXPECT_EQ(trace.initCalls[1].memory[0x3000], 0x22);
  // The first segment left this byte and the second, $3000-$3001, did not reach it: memory carries
  // over from one init call to the next.
  EXPECT_EQ(trace.initCalls[1].memory[0x3003], 0x11);
  // The run vector stays in memory like other loaded data, low byte first, so $3000 is $00 at
  // $02E0 and $30 at $02E1.
  EXPECT_EQ(trace.memory[0x02E0], 0x00);
  EXPECT_EQ(trace.memory[0x02E1], 0x30);
  EXPECT_EQ(trace.runAddress, 0x3000);
  // Addresses are counted, not bytes in the file: $3000-$3003, the init vector and the run vector
  // make 8. The second data segment and the second init vector land on addresses already counted.
  EXPECT_EQ(trace.loaded.count(), 4u + 2u + 2u);
  EXPECT_TRUE(trace.loaded[0x3003]);
  EXPECT_FALSE(trace.loaded[0x3004]);
}

// Loading just the high byte of a vector is enough to set it. The low byte comes from memory,
// which starts as zeros, so $20 gives $2000 and $40 gives $4000.
TEST(LoadModel, OneByteOfAVectorCounts) {
  const LoadTrace trace = LoadInModel(LoadFileBuilder().Segment(0x02E1, {0x20}).Segment(0x02E3, {0x40}));
  EXPECT_EQ(trace.runAddress, 0x2000);
  ASSERT_EQ(trace.initCalls.size(), 1u);
  EXPECT_EQ(trace.initCalls[0].address, 0x4000);
}

// The length here is $10000, which does not fit in 16 bits. The segment covers both vectors but
// ends once, so it makes one init call, and both addresses are the fill byte twice.
TEST(LoadModel, WholeAddressSpaceInOneSegment) {
  LoadFileBuilder builder;
  builder.Word(0x0000).Word(0xFFFF).Raw(Bytes(atariMemorySize, 0xEA));
  const LoadTrace trace = LoadInModel(builder);
  EXPECT_EQ(trace.fault, "");
  EXPECT_TRUE(trace.loaded.all());
  ASSERT_EQ(trace.initCalls.size(), 1u);
  EXPECT_EQ(trace.initCalls[0].address, 0xEAEA);
  EXPECT_EQ(trace.runAddress, 0xEAEA);
}

struct FaultCase {
  const char* title;
  Bytes file;
  std::string fault;
};

// Offsets count from the start of the file, so the first segment after the two header bytes is at
// $0002. The last row declares 256 bytes and holds $80, hence the 128 missing.
const FaultCase faults[] = {
    {"no header", LoadFileBuilder(false).Filled(0x2000, 1, 0), "no $FFFF header at the start"},
    {"empty file", {}, "no $FFFF header at the start"},
    {"one byte of a first address", LoadFileBuilder().Raw({0x00}),
     "the file ends inside a first address, at offset $0002"},
    {"no last address", LoadFileBuilder().Word(0x2000),
     "the file ends inside the last address of the segment at offset $0002"},
    {"last below first", LoadFileBuilder().RawSegment(0x2000, 0x1FFF, {}),
     "segment $2000-$1FFF at offset $0002 ends below its first address"},
    {"data cut short", LoadFileBuilder().RawSegment(0x2000, 0x20FF, Bytes(0x80, 0)),
     "segment $2000-$20FF at offset $0002 lacks 128 of its data bytes"},
};

TEST(LoadModel, StopsAtAFault) {
  for (const FaultCase& c : faults) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(LoadInModel(c.file).fault, c.fault);
  }
}

// The fault for a missing first address needs at least one stray byte; a header with nothing after
// it ends the file normally.
TEST(LoadModel, EndsCleanlyAfterAHeaderOrAtASegmentBoundary) {
  EXPECT_EQ(LoadInModel(LoadFileBuilder()).fault, "");
  EXPECT_EQ(LoadInModel(LoadFileBuilder().Filled(0x2000, 1, 0).Header()).fault, "");
}

struct EquivalenceCase {
  const char* title;
  Bytes expected;
  Bytes actual;
  std::string difference;  // empty: equivalent
};

// Must stay above the table, whose rows copy it while they are built: objects at this level are
// initialised in the order they are written.
const Bytes program = LoadFileBuilder().Filled(0x2000, 0x100, 0xEA).Init(0x2000).Filled(0x3000, 0x10, 0x60).Run(0x3000);

// Each row isolates one rule. In the merged-vector row the split file puts Init last, since an
// earlier call would not yet see $02E4-$02FF. In the overlap row the expected file leaves $02 at
// $2002-$2005, while the reversed one puts $01 back at $2002 and $2003, two bytes. Zeros loaded
// over zeroed memory change no contents, so only the record of loaded addresses shows them.
const EquivalenceCase equivalences[] = {
    {"the same file", program, program, ""},
    {"a segment split in two, a repeated header, the run vector first",
     LoadFileBuilder().Filled(0x2000, 0x100, 1).Run(0x2000),
     LoadFileBuilder().Run(0x2000).Header().Filled(0x2000, 0x80, 1).Filled(0x2080, 0x80, 1), ""},
    {"vectors merged into one segment with their neighbours",
     LoadFileBuilder().Segment(0x02D0, Join({Bytes(0x10, 7), WordBytes(0x2000), WordBytes(0x2000), Bytes(0x1C, 7)})),
     LoadFileBuilder().Filled(0x02D0, 0x10, 7).Run(0x2000).Filled(0x02E4, 0x1C, 7).Init(0x2000), ""},
    {"an init call that finds less loaded",
     LoadFileBuilder().Filled(0x2000, 0x10, 1).Filled(0x2010, 0x10, 2).Init(0x2000),
     LoadFileBuilder().Filled(0x2000, 0x10, 1).Init(0x2000).Filled(0x2010, 0x10, 2),
     "init call 1 (to $2000): memory at $2010 the expected file leaves $02, the actual file $00 "
     "(16 bytes differ, the last at $201F)"},
    {"another init address", LoadFileBuilder().Init(0x2000), LoadFileBuilder().Init(0x2100),
     "init call 1 goes to $2000 in the expected file, to $2100 in the actual file"},
    {"one init call more", LoadFileBuilder().Init(0x2000), LoadFileBuilder().Init(0x2000).Init(0x2000),
     "init calls: 1 in the expected file, 2 in the actual file; the first unmatched one goes to $2000"},
    {"no run address", program, LoadFileBuilder().Filled(0x2000, 0x100, 0xEA).Init(0x2000).Filled(0x3000, 0x10, 0x60),
     "run address: $3000 in the expected file, none in the actual file"},
    {"the later of two overlapping segments wins", LoadFileBuilder().Filled(0x2000, 4, 1).Filled(0x2002, 4, 2),
     LoadFileBuilder().Filled(0x2002, 4, 2).Filled(0x2000, 4, 1),
     "final memory: at $2002 the expected file leaves $02, the actual file $01 (2 bytes differ, the last at $2003)"},
    {"zeros loaded or not", LoadFileBuilder().Filled(0x4000, 0x10, 0),
     LoadFileBuilder().Filled(0x4000, 4, 0).Filled(0x4008, 8, 0),
     "loaded addresses: $4004-$4007 loaded by the expected file only"},
    {"a partial vector written whole", LoadFileBuilder().Segment(0x02E1, {0x20}), LoadFileBuilder().Run(0x2000),
     "loaded addresses: $02E0 loaded by the actual file only"},
    {"a broken copy", program, LoadFileBuilder().RawSegment(0x2000, 0x20FF, {}),
     "the actual file does not load: segment $2000-$20FF at offset $0002 lacks 256 of its data bytes"},
    {"a broken original", LoadFileBuilder(false), program,
     "the expected file does not load: no $FFFF header at the start"},
};

TEST(LoadEquivalence, FirstDifference) {
  for (const EquivalenceCase& c : equivalences) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(LoadDifference(c.expected, c.actual), c.difference);
    // The cast is needed because an AssertionResult converts to bool only explicitly. This ties
    // the pass or fail answer to the text: it passes exactly when the difference is empty.
    EXPECT_EQ(static_cast<bool>(LoadEquivalent(c.expected, c.actual)), c.difference.empty());
  }
}

// With no call in the actual file, the unmatched one comes from the expected file; in the table's
// row with one call more it is the other way round.
TEST(LoadEquivalence, FailureMessageNamesTheDifference) {
  const ::testing::AssertionResult result = LoadEquivalent(LoadFileBuilder().Init(0x2000), LoadFileBuilder());
  EXPECT_FALSE(result);
  EXPECT_STREQ(result.message(),
               "not load-equivalent: init calls: 1 in the expected file, 0 in the actual file; the first unmatched "
               "one goes to $2000");
}

}  // namespace
