#include "xex/LoadWalk.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace xex {

namespace {

bool InRegisters(uint32_t address) { return address >= hardwareFirst && address <= hardwareLast; }
// RUNAD and INITAD, the loader's two vectors.
bool InVectors(uint32_t address) { return address >= runVector && address <= vectorsLast; }

// Where the run of plain memory that address begins ends: at the vectors, at
// the registers or at the top of memory.
uint32_t PlainEnd(uint32_t address) {
  if (address < runVector) return runVector;
  if (address < hardwareFirst) return hardwareFirst;
  return memorySize;
}

// Ranges are sorted only when there is at most one to 16 words of the
// touched set, which has 1024: past 64 they are not kept.
constexpr std::size_t sortedRangesMost = AddressSet::wordCount / 16;

// Eight bytes as a word, the first lowest (one load where the host is little-endian).
uint64_t EightBytes(const uint8_t* bytes) {
  uint64_t word = 0;
  for (int k = 7; k >= 0; --k) word = word << 8 | bytes[k];
  return word;
}

// The bytes of 64 addresses that differ, one bit each, taken eight at a time.
uint64_t DifferingBytes(const uint8_t* a, const uint8_t* b) {
  constexpr uint64_t low7 = 0x7F7F7F7F7F7F7F7F;
  uint64_t differing = 0;
  for (uint32_t i = 0; i < 8; ++i) {
    const uint64_t apart = EightBytes(a + 8 * i) ^ EightBytes(b + 8 * i);
    // The top bit of every byte that is not zero, then those eight bits
    // gathered into the top byte, byte k to bit k.
    const uint64_t tops = (((apart & low7) + low7) | apart) & ~low7;
    differing |= ((tops >> 7) * 0x0102040810204080 >> 56) << (8 * i);
  }
  return differing;
}

}  // namespace

LoadWalk::LoadWalk(std::span<const uint8_t> file, ScanRules rules, StoreOrigins keep, uint8_t* into)
    : source(file),
      reader(source, static_cast<uint32_t>(file.size()), rules),
      ownMemory(into == nullptr ? std::make_unique_for_overwrite<uint8_t[]>(memorySize) : nullptr),
      memory(into == nullptr ? ownMemory.get() : into),
      atEvent(std::make_unique_for_overwrite<uint8_t[]>(memorySize)),
      origins(keep == StoreOrigins::Keep ? std::make_unique_for_overwrite<uint32_t[]>(memorySize) : nullptr) {}

bool LoadWalk::Next() {
  if (atEnd) {
    runs.clear();
    return false;
  }
  for (;;) {
    if (!inSegment) {
      if (!reader.Next()) {
        RecordChanges();
        atEnd = true;
        return false;
      }
      const Segment& segment = reader.Current();
      if (segment.IsPadding()) continue;
      if (segment.TouchesRunVector()) runVectorOffset = segment.offset;
      data = reader.Data();
      nextAddress = segment.first;
      segmentEnd = uint32_t{segment.last} + 1;
      inSegment = true;
    }
    if (StoreUpToEvent()) {
      RecordChanges();
      return true;
    }
  }
}

// Stores the segment on from nextAddress, up to its end or to an event (a store
// into the registers, or the init call after it): true at an event.
bool LoadWalk::StoreUpToEvent() {
  const Segment& segment = reader.Current();
  const std::size_t index = reader.SegmentsRead() - 1;
  const uint32_t first = segment.first;
  while (nextAddress < segmentEnd) {
    if (InRegisters(nextAddress)) {
      const uint32_t storeEnd = std::min(segmentEnd, uint32_t{hardwareLast} + 1);
      event = WalkEvent{EventKind::HardwareStore,
                        index,
                        segment.offset,
                        segment.dataOffset + (nextAddress - first),
                        static_cast<uint16_t>(nextAddress),
                        static_cast<uint16_t>(storeEnd - 1),
                        data.subspan(nextAddress - first, storeEnd - nextAddress)};
      nextAddress = storeEnd;
      return true;
    }
    if (InVectors(nextAddress)) {
      vectorBytes[nextAddress - runVector] = data[nextAddress - first];
      runStored = runStored || nextAddress <= runVector + 1;
      ++nextAddress;
    } else {
      const uint32_t runEnd = std::min(segmentEnd, PlainEnd(nextAddress));
      Store(nextAddress, runEnd, data.data() + (nextAddress - first));
      nextAddress = runEnd;
    }
  }
  inSegment = false;
  if (!segment.TouchesInitVector()) return false;
  event = WalkEvent{EventKind::InitCall, index, segment.offset, 0, VectorWord(initVector), 0, {}};
  return true;
}

std::optional<uint16_t> LoadWalk::RunAddress() const {
  if (!runStored) return std::nullopt;
  return VectorWord(runVector);
}

// What the vector holds now; a byte no segment stored is 0.
uint16_t LoadWalk::VectorWord(uint16_t vector) const {
  return static_cast<uint16_t>(vectorBytes[vector - runVector] | vectorBytes[vector - runVector + 1] << 8);
}

// Stores first..end-1, noting the range until the next event.
void LoadWalk::Store(uint32_t first, uint32_t end, const uint8_t* bytes) {
  for (uint32_t index = first / 64; index <= (end - 1) / 64; ++index) {
    // The first store since the last event into 64 addresses some of which
    // were loaded then keeps what they held, to find which of them change.
    if (touched.Word(index) == 0 && loaded.Word(index) != 0)
      std::memcpy(atEvent.get() + index * 64, memory + index * 64, 64);
  }
  touched.SetRange(first, end - 1);
  std::copy(bytes, bytes + (end - first), memory + first);
  if (origins) {
    const Segment& segment = reader.Current();
    for (uint32_t address = first; address < end; ++address)
      origins[address] = segment.dataOffset + (address - segment.first);
  }
  if (ranges.empty()) {
    lowWord = first / 64;
    highWord = (end - 1) / 64;
  } else {
    lowWord = std::min(lowWord, first / 64);
    highWord = std::max(highWord, (end - 1) / 64);
  }
  // Past that many the touched set is walked instead: they need not be kept.
  if (ranges.size() <= sortedRangesMost) ranges.push_back({first, end});
}

// The changes since the last event, in ascending address order: the words of
// a few ranges are taken in their sorted order, of many the touched set is
// walked word by word. Either way each word is taken once.
void LoadWalk::RecordChanges() {
  runs.clear();
  if (ranges.empty()) return;
  if (ranges.size() * 16 <= highWord - lowWord + 1) {
    std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.first < b.first; });
    uint32_t doneWords = 0;
    for (const Range& range : ranges) {
      const uint32_t lastWord = (range.end - 1) / 64;
      for (uint32_t index = std::max(range.first / 64, doneWords); index <= lastWord; ++index) RecordWord(index);
      doneWords = std::max(doneWords, lastWord + 1);
    }
  } else {
    for (uint32_t index = lowWord; index <= highWord; ++index) RecordWord(index);
  }
  ranges.clear();
}

// An address stored since the last event is a change when it is loaded for
// the first time or holds another value.
void LoadWalk::RecordWord(uint32_t index) {
  const uint64_t stored = touched.Word(index);
  if (stored == 0) return;
  touched.SetWord(index, 0);
  const uint32_t base = index * 64;
  const uint64_t before = loaded.Word(index);
  uint64_t changed = stored & ~before;
  if ((stored & before) != 0) changed |= stored & before & DifferingBytes(memory + base, atEvent.get() + base);
  loaded.SetWord(index, before | stored);
  while (changed != 0) {
    const uint32_t start = static_cast<uint32_t>(std::countr_zero(changed));
    const uint32_t length = static_cast<uint32_t>(std::countr_one(changed >> start));
    AddRun(base + start, base + start + length);
    changed = start + length == 64 ? 0 : changed & (~uint64_t{0} << (start + length));
  }
}

void LoadWalk::AddRun(uint32_t first, uint32_t end) {
  if (!runs.empty() && uint32_t{runs.back().last} + 1 == first) {
    runs.back().last = static_cast<uint16_t>(end - 1);
  } else {
    runs.push_back({static_cast<uint16_t>(first), static_cast<uint16_t>(end - 1)});
  }
}

}  // namespace xex
