// The loader model: what each segment stores, the events in order, whether
// a later segment changes the memory each one sees, and the replay of that
// memory.

#include "xex/LoadModel.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "support/LoadFileBuilder.h"

namespace {

using xex::EventKind;

// Segments are counted from 0 in file order, and the init vector's own segment counts too. The
// init call is therefore reported from segment 1, before segment 2 overwrites $2003.
TEST(LoadModel, InitCallSeesWhatWasLoadedBeforeIt) {
  const Bytes file = LoadFileBuilder()
                         .Segment(0x2000, {1, 2, 3, 4})
                         .Init(0x2001)
                         .Segment(0x2002, {3, 9})  // $2002 keeps its value: no change
                         .Run(0x2000);
  const xex::Load load = xex::LoadInModel(file);
  ASSERT_TRUE(load.scan.Sound());
  ASSERT_EQ(load.events.size(), 1u);
  const xex::LoadEvent& call = load.events[0];
  EXPECT_EQ(call.kind, EventKind::InitCall);
  EXPECT_EQ(call.segment, 1u);
  EXPECT_EQ(call.first, 0x2001);
  EXPECT_TRUE(call.changedAfter);  // $2003
  EXPECT_EQ(load.memory[0x2003], 9);
  EXPECT_EQ(load.runAddress, 0x2000);
  // The vectors are the run address and the init calls, not memory.
  for (uint16_t vector = 0x02E0; vector <= 0x02E3; ++vector) {
    EXPECT_FALSE(load.loaded.Test(vector));
    EXPECT_EQ(load.memory[vector], 0);
  }
  // Addresses are counted once however often they are stored: $2000-$2003 make four, and the
  // second store to $2002-$2003 adds none.
  EXPECT_EQ(load.loaded.Count(), 4u);
}

// A later segment changes what an event sees when it gives an address
// another value or loads it for the first time, with 0 too.
TEST(LoadModel, AnEventSeesTheFinalMemoryWhenNothingChangesAfterIt) {
  // The third row needs a record of loaded addresses apart from the values: $3002 already reads as
  // 0, so comparing bytes alone would miss that it was loaded. In the fourth row the later segment
  // goes to a hardware register, which is no memory, so the init call still sees the final memory.
  const std::vector<std::pair<Bytes, bool>> cases = {
      {LoadFileBuilder().Segment(0x3000, {0, 5}).Init(0x3000).Segment(0x3000, {0, 5}), false},
      {LoadFileBuilder().Segment(0x3000, {0, 5}).Init(0x3000).Segment(0x3001, {6}), true},
      {LoadFileBuilder().Segment(0x3000, {0, 5}).Init(0x3000).Segment(0x3002, {0}), true},
      {LoadFileBuilder().Segment(0x3000, {0, 5}).Init(0x3000).Segment(0xD01A, {1}), false},
      {LoadFileBuilder().Segment(0x3000, {0, 5}).Init(0x3000), false},
  };
  for (const auto& [file, changed] : cases) {
    const xex::Load load = xex::LoadInModel(file);
    // An empty list would make the index below invalid. The init call is event 0 in each row, also
    // where a hardware store follows it.
    ASSERT_FALSE(load.events.empty());
    EXPECT_EQ(load.events[0].changedAfter, changed) << testing::PrintToString(file);
  }
}

TEST(LoadModel, HardwareStoreSplitsTheSegmentInAscendingOrder) {
  // The segment covers $CFFE-$D801, 0x804 bytes, and each byte is the low byte of its index.
  // Address A thus holds (A - $CFFE) & 0xFF: 2 at $D000, 1 at $D7FF and 3 at $D801.
  Bytes data(0xD802 - 0xCFFE);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i);
  const Bytes file = LoadFileBuilder().Segment(0x4000, {7}).Segment(0xCFFE, data);
  const xex::Load load = xex::LoadInModel(file);
  ASSERT_EQ(load.events.size(), 1u);
  const xex::LoadEvent& store = load.events[0];
  EXPECT_EQ(store.kind, EventKind::HardwareStore);
  EXPECT_EQ(store.segment, 1u);
  EXPECT_EQ(store.first, 0xD000);
  EXPECT_EQ(store.last, 0xD7FF);
  ASSERT_EQ(store.bytes.size(), 0x800u);
  EXPECT_EQ(store.bytes.front(), 2);
  EXPECT_EQ(store.bytes.back(), static_cast<uint8_t>(0x801));
  EXPECT_TRUE(store.changedAfter);  // $D800-$D801, after the registers
  EXPECT_EQ(load.memory[0xD801], static_cast<uint8_t>(0x803));
  // Register addresses go into the event's bytes and never into the set of loaded addresses, here
  // checked at both ends of the range.
  EXPECT_FALSE(load.loaded.Test(0xD000) || load.loaded.Test(0xD7FF));
  EXPECT_FALSE(load.runAddress.has_value());
}

TEST(LoadModel, WholeAddressSpaceInOneSegment) {
  // The fill also lands in $02E0-$02E3, so both vectors read as $AAAA without a segment of their
  // own.
  Bytes data(0x10000, 0xAA);
  const Bytes file = LoadFileBuilder().RawSegment(0x0000, 0xFFFF, data);
  const xex::Load load = xex::LoadInModel(file);
  // A store to the registers, then an init call to $AAAA; RUNAD is the run address.
  ASSERT_EQ(load.events.size(), 2u);
  // The init call comes second although its vector lies below the registers: it is made when the
  // whole segment is stored, while the hardware store happens as the load passes $D000.
  EXPECT_EQ(load.events[0].kind, EventKind::HardwareStore);
  EXPECT_EQ(load.events[1].kind, EventKind::InitCall);
  EXPECT_EQ(load.events[1].first, 0xAAAA);
  // $D800-$FFFF is still to be stored when the registers are written, but nothing follows the init
  // call.
  EXPECT_TRUE(load.events[0].changedAfter);
  EXPECT_FALSE(load.events[1].changedAfter);
  // Of 65536 addresses, the 2048 registers and the 4 vector bytes do not count as loaded, which
  // leaves 63484.
  EXPECT_EQ(load.loaded.Count(), 0x10000u - 0x800 - 4);
  EXPECT_EQ(load.runAddress, 0xAAAA);
}

TEST(LoadModel, VectorsPaddingAndPartialWords) {
  // Vector bytes persist from segment to segment. The first segment stores only the low byte and
  // calls $0034; the last stores only the high byte, finds the earlier 0x34 and calls $1234.
  const Bytes file = LoadFileBuilder()
                         .Segment(0x02E2, {0x34})  // partial init: the high byte never stored reads as 0
                         .Segment(0x02E1, {0x50})  // partial run
                         .Segment(0x0000, {0x99})  // $0000-$0000 loads nothing
                         .Segment(0x02E3, {0x12});
  const xex::Load load = xex::LoadInModel(file);
  ASSERT_EQ(load.events.size(), 2u);
  EXPECT_EQ(load.events[0].first, 0x0034);
  EXPECT_EQ(load.events[1].first, 0x1234);
  // The padding segment loads nothing but still takes index 2, so the last segment is 3.
  EXPECT_EQ(load.events[1].segment, 3u);
  EXPECT_EQ(load.runAddress, 0x5000);
  EXPECT_FALSE(load.loaded.Test(0x0000));
  EXPECT_EQ(load.loaded.Count(), 0u);
}

TEST(LoadModel, LoadEndsAtTheFault) {
  // The last segment claims 256 bytes and has three. None of the three is loaded, while the init
  // call before it stays in the events.
  const Bytes file = LoadFileBuilder().Segment(0x2000, {1}).Init(0x2000).RawSegment(0x3000, 0x30FF, {1, 2, 3});
  const xex::Load load = xex::LoadInModel(file);
  EXPECT_EQ(load.scan.fault.code, xex::FaultCode::Truncated);
  EXPECT_EQ(load.events.size(), 1u);
  EXPECT_FALSE(load.loaded.Test(0x3000));
  EXPECT_TRUE(xex::LoadInModel(Bytes{0x00, 0x01}).events.empty());
}

// Files that store the same memory before each event, in other layouts,
// replay the same memory at each event.
TEST(LoadModel, ReplaysOfOtherLayoutsOfOneLoadAgree) {
  // The two zero bytes at $5000 come after the init call. They change only whether the addresses
  // are loaded, not their value, so the replay has to track both.
  const Bytes oneSegment = LoadFileBuilder().Segment(0x2000, {1, 2, 3, 4}).Init(0x2000).Filled(0x5000, 2, 0);
  // The layouts reach the same four bytes by storing the halves in reverse, by overwriting other
  // values, and by overlapping at $2001-$2002 with equal bytes.
  const Bytes layouts[] = {
      LoadFileBuilder().Segment(0x2002, {3, 4}).Segment(0x2000, {1, 2}).Init(0x2000).Filled(0x5000, 2, 0),
      LoadFileBuilder().Header().Segment(0x2000, {9, 9, 9, 9}).Segment(0x2000, {1, 2, 3, 4}).Init(0x2000)
          .Filled(0x5001, 1, 0).Header().Filled(0x5000, 1, 0),
      LoadFileBuilder().Segment(0x2000, {1, 2, 3}).Segment(0x2001, {2, 3, 4}).Init(0x2000).Filled(0x5000, 2, 0),
  };
  for (const Bytes& layout : layouts) {
    xex::LoadReplay expected(oneSegment);
    xex::LoadReplay replay(layout);
    // The body also runs for the call that returns false, so the memory after the last event is
    // compared as well. With one init call that makes two rounds.
    for (bool more = true; more;) {
      more = expected.Next();
      ASSERT_EQ(replay.Next(), more);
      EXPECT_EQ(replay.CurrentMemory(), expected.CurrentMemory());
      EXPECT_EQ(replay.CurrentLoaded(), expected.CurrentLoaded());
    }
    EXPECT_TRUE(xex::LoadInModel(layout).events[0].changedAfter);
  }
}

TEST(LoadModel, ReplayShowsTheMemoryOfEachEvent) {
  const Bytes file = LoadFileBuilder()
                         .Segment(0x2000, {1})
                         .Init(0x2000)
                         .Segment(0xD01A, {0x0E})
                         .Segment(0x2000, {2})
                         .Init(0x2100);
  const xex::Load load = xex::LoadInModel(file);
  xex::LoadReplay replay(file);
  // A replay starts before the first event, so Next() has to be called once before Event() gives
  // anything.
  EXPECT_EQ(replay.Event(), nullptr);

  ASSERT_TRUE(replay.Next());
  EXPECT_EQ(replay.Event()->kind, EventKind::InitCall);
  EXPECT_EQ(replay.CurrentMemory()[0x2000], 1);
  EXPECT_TRUE(replay.CurrentLoaded().Test(0x2000));

  ASSERT_TRUE(replay.Next());
  EXPECT_EQ(replay.Event()->kind, EventKind::HardwareStore);
  EXPECT_EQ(Bytes(replay.Event()->bytes.begin(), replay.Event()->bytes.end()), Bytes{0x0E});
  // The register store comes before the segment that puts 2 at $2000, so the old value still
  // stands.
  EXPECT_EQ(replay.CurrentMemory()[0x2000], 1);

  ASSERT_TRUE(replay.Next());
  // Nothing is loaded at $2100; an init call is an event whether or not its target holds loaded
  // bytes.
  EXPECT_EQ(replay.Event()->first, 0x2100);
  EXPECT_EQ(replay.CurrentMemory()[0x2000], 2);

  // Once the events run out, the replay holds the final memory of the whole load, equal to the
  // model's, and further calls keep returning false.
  EXPECT_FALSE(replay.Next());
  EXPECT_EQ(replay.Event(), nullptr);
  EXPECT_EQ(replay.CurrentMemory(), load.memory);
  EXPECT_EQ(replay.CurrentLoaded(), load.loaded);
  EXPECT_FALSE(replay.Next());
}

}  // namespace
