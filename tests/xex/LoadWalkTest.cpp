// The walk of a load event by event, against a plain loader written here from
// the model's rules, over files made at random to reach the corners of the
// walk: stores across the 64-address words it keeps its sets in, few and many
// stores between two events, bytes stored again with the same value, the
// vectors, the registers in the middle of a segment, padding and faults.

#include "xex/LoadWalk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/LoadFileBuilder.h"
#include "xex/LoadScan.h"

namespace {

using xex::EventKind;

using Changes = std::vector<std::pair<uint16_t, uint8_t>>;

struct Step {
  Changes changes;  // ascending
  std::vector<std::pair<uint16_t, uint32_t>> storedBy;  // for the addresses stored in the step
  bool atEvent = false;
  EventKind kind = EventKind::InitCall;
  std::size_t segment = 0;
  uint32_t offset = 0;
  uint32_t dataOffset = 0;
  uint16_t first = 0;
  uint16_t last = 0;
  Bytes bytes;
};

struct Walked {
  std::vector<Step> steps;
  std::optional<uint16_t> runAddress;
  uint32_t runVectorOffset = 0;
};

// The loader as the manual tells it, one address at a time.
class PlainLoader {
 public:
  explicit PlainLoader(const Bytes& file) : file(file) {}

  Walked Run() {
    const xex::LoadScan scan = xex::ScanLoadFile(file);
    for (std::size_t index = 0; index < scan.segments.size(); ++index) {
      const xex::Segment& segment = scan.segments[index];
      if (segment.IsPadding()) continue;
      if (segment.TouchesRunVector()) walked.runVectorOffset = segment.offset;
      for (uint32_t address = segment.first; address <= segment.last;) {
        const uint8_t value = file[segment.dataOffset + (address - segment.first)];
        if (address >= 0xD000 && address <= 0xD7FF) {
          Step step;
          step.atEvent = true;
          step.kind = EventKind::HardwareStore;
          step.segment = index;
          step.offset = segment.offset;
          step.dataOffset = segment.dataOffset + (address - segment.first);
          step.first = static_cast<uint16_t>(address);
          for (; address <= std::min<uint32_t>(segment.last, 0xD7FF); ++address)
            step.bytes.push_back(file[segment.dataOffset + (address - segment.first)]);
          step.last = static_cast<uint16_t>(address - 1);
          EndStep(step);
          continue;
        }
        if (address >= 0x02E0 && address <= 0x02E3) {
          vectors[address - 0x02E0] = value;
          runStored = runStored || address <= 0x02E1;
        } else {
          memory[address] = value;
          origin[address] = segment.dataOffset + (address - segment.first);
          stored.push_back(static_cast<uint16_t>(address));
        }
        ++address;
      }
      if (segment.TouchesInitVector()) {
        Step step;
        step.atEvent = true;
        step.segment = index;
        step.offset = segment.offset;
        step.first = static_cast<uint16_t>(vectors[2] | vectors[3] << 8);
        EndStep(step);
      }
    }
    EndStep(Step{});
    if (runStored) walked.runAddress = static_cast<uint16_t>(vectors[0] | vectors[1] << 8);
    return std::move(walked);
  }

 private:
  void EndStep(Step step) {
    std::sort(stored.begin(), stored.end());
    stored.erase(std::unique(stored.begin(), stored.end()), stored.end());
    for (const uint16_t address : stored) {
      if (!loaded[address] || then[address] != memory[address]) step.changes.emplace_back(address, memory[address]);
      loaded[address] = true;
      then[address] = memory[address];
      step.storedBy.emplace_back(address, origin[address]);
    }
    stored.clear();
    walked.steps.push_back(std::move(step));
  }

  const Bytes& file;
  Walked walked;
  std::vector<uint8_t> memory = std::vector<uint8_t>(0x10000);
  std::vector<uint8_t> then = std::vector<uint8_t>(0x10000);
  std::vector<bool> loaded = std::vector<bool>(0x10000);
  std::vector<uint32_t> origin = std::vector<uint32_t>(0x10000);
  std::vector<uint16_t> stored;  // since the last event
  uint8_t vectors[4] = {};
  bool runStored = false;
};

Walked Walk(const Bytes& file, std::string& broken) {
  xex::LoadWalk walk(file, {}, xex::StoreOrigins::Keep);
  Walked walked;
  for (;;) {
    const bool atEvent = walk.Next();
    Step step;
    const std::span<const xex::ChangedRun> runs = walk.Changes();
    for (std::size_t i = 0; i < runs.size(); ++i) {
      if (runs[i].last < runs[i].first || (i > 0 && uint32_t{runs[i - 1].last} + 1 >= runs[i].first))
        broken = "runs out of order, or adjoining ones not joined";
      const std::span<const uint8_t> bytes = walk.Bytes(runs[i]);
      for (uint32_t address = runs[i].first; address <= runs[i].last; ++address) {
        step.changes.emplace_back(static_cast<uint16_t>(address), bytes[address - runs[i].first]);
        if (!walk.Loaded(static_cast<uint16_t>(address)) || walk.Byte(static_cast<uint16_t>(address)) !=
                                                               bytes[address - runs[i].first])
          broken = "a change not in the memory";
      }
    }
    if (const xex::WalkEvent* event = walk.Event()) {
      step.atEvent = true;
      step.kind = event->kind;
      step.segment = event->segment;
      step.offset = event->offset;
      step.dataOffset = event->dataOffset;
      step.first = event->first;
      step.last = event->last;
      step.bytes.assign(event->bytes.begin(), event->bytes.end());
    }
    walked.steps.push_back(std::move(step));
    if (!atEvent) break;
  }
  walked.runAddress = walk.RunAddress();
  walked.runVectorOffset = walk.RunVectorOffset();
  EXPECT_FALSE(walk.Next());
  EXPECT_TRUE(walk.Changes().empty());
  EXPECT_EQ(walk.Event(), nullptr);
  return walked;
}

// A load file of segments that meet in the corners of the walk.
Bytes RandomFile(std::mt19937& random) {
  const auto below = [&](uint32_t bound) { return static_cast<uint32_t>(random() % bound); };
  LoadFileBuilder file;
  const uint32_t segments = 1 + below(120);
  // Few bases, so that the segments meet; each near a word boundary or a
  // border of the model: the vectors, the registers, the top of memory.
  const uint16_t bases[] = {0x2000, 0x2040, 0x203E, 0x4000, 0x9FC0, 0x02D8, 0xCFF0, 0xD7F8, 0xFFC0, 0x0000};
  for (uint32_t i = 0; i < segments; ++i) {
    const uint32_t kind = below(20);
    if (kind == 0) {
      file.Init(static_cast<uint16_t>(0x2000 + below(0x100)));
    } else if (kind == 1) {
      file.Run(static_cast<uint16_t>(0x2000 + below(0x100)));
    } else if (kind == 2) {
      file.Segment(0x0000, {0x00});
    } else if (kind == 3) {
      file.Header();
    } else if (kind == 4) {
      // More stores than the walk keeps apart before an event.
      for (int store = 0; store < 80; ++store)
        file.Segment(static_cast<uint16_t>(0x2000 + below(0x8000)), {static_cast<uint8_t>(below(2))});
    } else {
      const uint32_t first = bases[below(std::size(bases))] + below(0x50);
      const uint32_t length = std::min<uint32_t>(kind < 12 ? 1 + below(3) : 1 + below(0x90), 0x10000 - first);
      Bytes data(length);
      // Two values: a byte stored again often keeps its value.
      for (uint8_t& byte : data) byte = static_cast<uint8_t>(below(2));
      file.Segment(static_cast<uint16_t>(first), data);
    }
  }
  if (below(4) == 0) file.RawSegment(0x3000, 0x30FF, {1, 2});  // ends at a fault
  return file;
}

TEST(LoadWalk, AgreesWithAPlainLoader) {
  std::mt19937 random(23);
  for (int round = 0; round < 300; ++round) {
    const Bytes file = RandomFile(random);
    std::string broken;
    const Walked walked = Walk(file, broken);
    const Walked expected = PlainLoader(file).Run();
    SCOPED_TRACE("file " + std::to_string(round));
    EXPECT_EQ(broken, "");
    ASSERT_EQ(walked.steps.size(), expected.steps.size());
    for (std::size_t i = 0; i < walked.steps.size(); ++i) {
      const Step& got = walked.steps[i];
      const Step& want = expected.steps[i];
      SCOPED_TRACE("step " + std::to_string(i));
      EXPECT_EQ(got.changes, want.changes);
      ASSERT_EQ(got.atEvent, want.atEvent);
      EXPECT_EQ(got.kind, want.kind);
      EXPECT_EQ(got.segment, want.segment);
      EXPECT_EQ(got.offset, want.offset);
      EXPECT_EQ(got.dataOffset, want.dataOffset);
      EXPECT_EQ(got.first, want.first);
      EXPECT_EQ(got.last, want.last);
      EXPECT_EQ(got.bytes, want.bytes);
    }
    EXPECT_EQ(walked.runAddress, expected.runAddress);
    if (expected.runAddress) {
      EXPECT_EQ(walked.runVectorOffset, expected.runVectorOffset);
    }
  }
}

// Which byte of the file was stored at an address last, at each event: also
// when it was the byte that was there, which is no change.
TEST(LoadWalk, KeepsTheFileOffsetOfTheByteAtEachAddress) {
  std::mt19937 random(5);
  for (int round = 0; round < 100; ++round) {
    const Bytes file = RandomFile(random);
    const Walked expected = PlainLoader(file).Run();
    xex::LoadWalk walk(file, {}, xex::StoreOrigins::Keep);
    for (const Step& step : expected.steps) {
      walk.Next();
      for (const auto& [address, offset] : step.storedBy) {
        ASSERT_TRUE(walk.Loaded(address));
        EXPECT_EQ(walk.StoredFrom(address), offset) << "file " << round << ", address " << address;
      }
    }
  }
}

TEST(LoadWalk, EndOfTheReading) {
  const struct {
    const char* title;
    Bytes file;
    xex::FaultCode fault;
    std::size_t segments;
  } cases[] = {
      {"read to its end", LoadFileBuilder().Segment(0x2000, {1}).Init(0x2000), xex::FaultCode::None, 2},
      {"just the header", LoadFileBuilder(), xex::FaultCode::None, 0},
      {"no load file", Bytes{0x00, 0x01}, xex::FaultCode::NotLoadFile, 0},
      {"truncated", LoadFileBuilder().Segment(0x2000, {1}).RawSegment(0x3000, 0x30FF, {1}), xex::FaultCode::Truncated,
       1},
  };
  for (const auto& test : cases) {
    xex::LoadWalk walk(test.file);
    while (walk.Next()) {
    }
    EXPECT_EQ(walk.EndFault().code, test.fault) << test.title;
    EXPECT_EQ(walk.SegmentsRead(), test.segments) << test.title;
  }
}

}  // namespace
