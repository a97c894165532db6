// The summary of a load agrees with the loader model:
// init calls, whether each lands in loaded memory, the run address, and the
// PORTB stores, on files of every shape and on random ones.

#include "xex/LoadSummary.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "xex/LoadModel.h"
#include "support/LoadFileBuilder.h"

namespace {

// The same summary, read off the model's events and memory.
xex::LoadSummary SummaryOfTheModel(const Bytes& file) {
  // The model gives the state at the end of the load, used for the run address; the replay below
  // gives the state at each event.
  const xex::Load model = xex::LoadInModel(file);
  xex::LoadSummary summary;
  xex::LoadReplay replay(file);
  while (replay.Next()) {
    const xex::WalkEvent& event = *replay.Event();
    if (event.kind == xex::EventKind::InitCall) {
      // Whether the target is loaded is asked at the moment of the call, so a segment that loads
      // the address later does not count.
      summary.initCalls.push_back({event.first, event.segment, replay.CurrentLoaded().Test(event.first)});
    } else if (event.first <= xex::portb && xex::portb <= event.last) {
      // A store that covers several registers is one event, so PORTB is looked for anywhere in its
      // inclusive range and noted once.
      summary.portbStores.push_back(event.segment);
    }
  }
  summary.runAddress = model.runAddress;
  // The run address is judged by the final memory. Without one the first operand is false, and the
  // empty optional is not dereferenced.
  summary.runLoaded = model.runAddress && model.loaded.Test(*model.runAddress);
  return summary;
}

void ExpectAgreement(const Bytes& file) {
  const xex::LoadSummary expected = SummaryOfTheModel(file);
  const xex::LoadSummary summary = xex::SummarizeLoad(xex::ScanLoadFile(file), file);
  // A failed size check leaves only this function; the callers go on with their next file.
  ASSERT_EQ(summary.initCalls.size(), expected.initCalls.size());
  for (std::size_t index = 0; index < summary.initCalls.size(); ++index) {
    SCOPED_TRACE("init call " + std::to_string(index));
    EXPECT_EQ(summary.initCalls[index].address, expected.initCalls[index].address);
    EXPECT_EQ(summary.initCalls[index].segment, expected.initCalls[index].segment);
    EXPECT_EQ(summary.initCalls[index].loaded, expected.initCalls[index].loaded);
  }
  EXPECT_EQ(summary.runAddress, expected.runAddress);
  EXPECT_EQ(summary.runLoaded, expected.runLoaded);
  EXPECT_EQ(summary.portbStores, expected.portbStores);
}

const Bytes rts = {0x60};

TEST(LoadSummary, AgreeWithTheModelOnShapes) {
  // The second file calls $3000 before and after loading it, so the same address is first not
  // loaded and then loaded. The sixth crosses into the registers: $D000 is not loaded, $CFFF is.
  const std::vector<Bytes> files = {
      LoadFileBuilder().Segment(0x2000, rts).Run(0x2000),
      LoadFileBuilder().Init(0x3000).Segment(0x3000, rts).Init(0x3000).Run(0x4000),
      LoadFileBuilder().Segment(0x02E3, {0x30}).Segment(0x02E2, {0x00}).Segment(0x02E1, {0x30}),
      LoadFileBuilder().Segment(0x02DE, {0xEA, 0xEA, 0x00, 0x20, 0x00, 0x30, 0x60}),
      LoadFileBuilder().Segment(0x02E0, {0x00, 0x20}).Init(0x02E0),  // RUNAD is no memory
      LoadFileBuilder().Filled(0xCF00, 0x200, 0x60).Init(0xD000).Init(0xCFFF),
      LoadFileBuilder().Segment(0xD301, {0xFE}).Segment(0xD300, {0, 0xFF}).Segment(0xD800, rts).Init(0xD800),
      LoadFileBuilder().RawSegment(0x0000, 0xFFFF, Bytes(0x10000, 0x02)),
      LoadFileBuilder().Segment(0x0000, {0}).Init(0x0000),  // $0000-$0000 loads nothing
      LoadFileBuilder().Segment(0x2000, rts).RawSegment(0x3000, 0x30FF, rts),
      LoadFileBuilder(),
      TextBytes("MZ"),
  };
  for (std::size_t index = 0; index < files.size(); ++index) {
    SCOPED_TRACE("file " + std::to_string(index));
    ExpectAgreement(files[index]);
  }
}

// Segments near the places where the rules change: the vectors, the hardware
// registers and PORTB, the ends of memory.
TEST(LoadSummary, AgreeWithTheModelOnRandomFiles) {
  // The fixed seed gives the same files on every run, so the round number in a failure is enough
  // to find its file again.
  std::mt19937 random(7);
  const std::vector<uint16_t> places = {0x0000, 0x02DE, 0x02E0, 0x02E1, 0x02E2, 0x02E3, 0x2000,
                                        0xCFFE, 0xD000, 0xD300, 0xD301, 0xD7FF, 0xD800, 0xFFF0};
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    LoadFileBuilder file;
    const int segments = static_cast<int>(random() % 12);
    for (int segment = 0; segment < segments; ++segment) {
      // Up to three bytes past a listed place, so that short segments start at, just after or
      // across the borders.
      const uint16_t first = static_cast<uint16_t>(places[random() % places.size()] + random() % 4);
      const auto length = static_cast<int>(1 + random() % 8);
      if (first + length > 0x10000) continue;
      Bytes data(static_cast<std::size_t>(length));
      for (uint8_t& byte : data) byte = static_cast<uint8_t>(random());
      file.Segment(first, data);
      if (random() % 10 == 0) file.Header();
    }
    // About one file in five may get up to 11 zero bytes at its end, so that some loads break off
    // in a tail that is no whole segment.
    if (random() % 5 == 0) file.Raw(Bytes(random() % 12, 0));
    ExpectAgreement(file);
  }
}

}  // namespace
