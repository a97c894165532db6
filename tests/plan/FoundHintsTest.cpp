#include "plan/FoundHints.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "support/LoadFileBuilder.h"
#include "plan/ByteClassification.h"
#include "plan/LineStarts.h"
#include "plan/MomentTraces.h"
#include "plan/PlanHints.h"

namespace plan {
namespace {

using Range = std::tuple<HintKind, uint16_t, uint16_t>;

std::vector<Range> RangesOf(const Hints& found) {
  std::vector<Range> ranges;
  for (const HintRange& range : found.ranges) ranges.emplace_back(range.kind, range.first, range.last);
  return ranges;
}

Hints Found(const Bytes& file, const Hints& hints) {
  PlanState state(file, hints);
  ForceHints(state);
  TraceMoments(state);
  ClassifyBytes(state);
  SetLineStarts(state);
  return SummarizeFound(state);
}

TEST(FoundHints, TheMemoryAtTheEndInRangesOfOneKind) {
  // LDA $2008, JSR $2010, RTS, a byte, "HELLO", three bytes, RTS, two words, a byte.
  const Bytes file = LoadFileBuilder()
                         .Segment(0x2000, Join({{0xAD, 0x08, 0x20, 0x20, 0x10, 0x20, 0x60, 0x00}, TextBytes("HELLO"),
                                                {0x00, 0x00, 0x00, 0x60, 0x03, 0x20, 0x10, 0x20, 0x00}}))
                         .Run(0x2000)
                         .bytes();
  const Hints found = Found(file, {});
  const std::vector<Range> ranges = {
      {HintKind::Code, 0x2000, 0x2006}, {HintKind::Data, 0x2007, 0x2007},  {HintKind::Text, 0x2008, 0x200C},
      {HintKind::Data, 0x200D, 0x200F}, {HintKind::Code, 0x2010, 0x2010},  {HintKind::Words, 0x2011, 0x2014},
      {HintKind::Data, 0x2015, 0x2015},
  };
  EXPECT_EQ(RangesOf(found), ranges);
}

TEST(FoundHints, EachByteAsTheSegmentThatLoadedItLastListsItWithTheHintsItems) {
  // "HELLO", then an RTS over its first byte; a hardware register.
  const Bytes file = LoadFileBuilder()
                         .Segment(0x2000, Join({TextBytes("HELLO"), {0x9B}}))
                         .Segment(0x2000, {0x60})
                         .Segment(0xD01A, {0x00})
                         .bytes();
  const Hints hints{{}, {{0x2000, 1}}, {{0x2001, "Msg", 2}}};
  const Hints found = Found(file, hints);
  const std::vector<Range> ranges = {
      {HintKind::Code, 0x2000, 0x2000}, {HintKind::Text, 0x2001, 0x2004}, {HintKind::Data, 0x2005, 0x2005}};
  EXPECT_EQ(RangesOf(found), ranges);
  ASSERT_EQ(found.entries.size(), 1u);
  EXPECT_EQ(found.entries[0].address, 0x2000);
  ASSERT_EQ(found.labels.size(), 1u);
  EXPECT_EQ(found.labels[0].name, "Msg");
}

TEST(FoundHints, TheOpcodeOfABitSkipIsCode) {
  // LDA #1, BIT $02A9 over LDA #2, RTS, JMP $2003: the BIT's opcode is listed
  // as a byte, yet it runs.
  const Bytes file =
      LoadFileBuilder().Segment(0x2000, {0xA9, 0x01, 0x2C, 0xA9, 0x02, 0x60, 0x4C, 0x03, 0x20}).Run(0x2000).bytes();
  EXPECT_EQ(RangesOf(Found(file, Hints{})), (std::vector<Range>{{HintKind::Code, 0x2000, 0x2008}}));
}

// The memory an init call sees and a later segment changes, in ranges of that
// call: here a routine with a BIT skip and a JMP after its RTS, which text
// overwrites after its call.
TEST(FoundHints, WhatAnInitCallSawBeforeALaterSegmentChangedIt) {
  const Bytes routine = {0xA9, 0x01, 0x2C, 0xA9, 0x02, 0x60, 0x4C, 0x03, 0x30};
  const Bytes file = LoadFileBuilder()
                         .Segment(0x3000, routine)
                         .Init(0x3000)
                         .Segment(0x3000, TextBytes("HELLO WORLD"))
                         .Segment(0x2000, {0x60})
                         .Run(0x2000)
                         .bytes();
  const Hints found = Found(file, Hints{});
  std::vector<std::tuple<uint32_t, HintKind, uint16_t, uint16_t>> ranges;
  for (const HintRange& range : found.ranges) ranges.emplace_back(range.moment, range.kind, range.first, range.last);
  EXPECT_EQ(ranges, (std::vector<std::tuple<uint32_t, HintKind, uint16_t, uint16_t>>{
                        {0, HintKind::Code, 0x2000, 0x2000},
                        {0, HintKind::Text, 0x3000, 0x300A},
                        {1, HintKind::Code, 0x3000, 0x3008}}));
  ASSERT_EQ(found.entries.size(), 1u);
  EXPECT_EQ(found.entries[0].address, 0x3006) << "the JMP after the RTS, found at the call";
  EXPECT_EQ(found.entries[0].moment, 1u);
}

TEST(FoundHints, WhatTheListingNeedsOfTheTraceItselfToBeTheSame) {
  // LDA $2011, RTS; a routine nothing calls at $2004; then a table of two
  // words whose first one the LDA splits: it stays a word for -info, and the
  // routine an entry.
  const Bytes file =
      LoadFileBuilder()
          .Segment(0x2000, Join({{0xAD, 0x11, 0x20, 0x60, 0xA9, 0x01, 0x60}, Bytes(9, 0x00), {0x00, 0x20, 0x04, 0x20}}))
          .Run(0x2000)
          .bytes();
  const Hints found = Found(file, Hints{});
  EXPECT_EQ(RangesOf(found), (std::vector<Range>{{HintKind::Code, 0x2000, 0x2006},
                                                 {HintKind::Data, 0x2007, 0x200F},
                                                 {HintKind::Words, 0x2010, 0x2013}}));
  ASSERT_EQ(found.entries.size(), 1u);
  EXPECT_EQ(found.entries[0].address, 0x2004);
}

}  // namespace
}  // namespace plan
