#include "xex/LoadModel.h"

#include <algorithm>
#include <bit>
#include <memory>

namespace xex {

namespace {

bool IsHardware(uint32_t address) { return address >= hardwareFirst && address <= hardwareLast; }
// RUNAD and INITAD, the loader's two vectors.
bool IsVector(uint32_t address) { return address >= runVector && address <= initVector + 1; }

// Where the run of plain memory that address begins ends: at the vectors, at
// the registers or at the top of memory.
uint32_t PlainEnd(uint32_t address) {
  if (address < runVector) return runVector;
  if (address < hardwareFirst) return hardwareFirst;
  return memorySize;
}

// Loads the segments one by one. Between two events it keeps the ranges that
// were stored, and aside the memory as it was at the last event, so that an
// event costs what was stored since the one before, not the whole memory.
// Until the end load.loaded holds what was loaded at the last event.
class ModelLoader {
 public:
  ModelLoader(Load& load, std::span<const uint8_t> file)
      : load(load), file(file), atEvent(std::make_unique_for_overwrite<uint8_t[]>(memorySize)) {
    // Most files store each address once: one change a byte stored.
    load.changes.reserve(std::min(file.size(), memorySize));
  }

  void LoadSegment(std::size_t index) {
    const Segment& segment = load.scan.segments[index];
    if (segment.IsPadding()) return;
    const uint8_t* data = file.data() + segment.dataOffset;
    const uint32_t first = segment.first;
    const uint32_t end = uint32_t{segment.last} + 1;
    for (uint32_t address = segment.first; address < end;) {
      if (IsHardware(address)) {
        const uint32_t storeEnd = std::min(end, uint32_t{hardwareLast} + 1);
        AddEvent(LoadEvent{EventKind::HardwareStore, index, static_cast<uint16_t>(address),
                           static_cast<uint16_t>(storeEnd - 1),
                           std::vector<uint8_t>(data + (address - first), data + (storeEnd - first)), 0});
        address = storeEnd;
      } else if (IsVector(address)) {
        vectorBytes[address - runVector] = data[address - first];
        runStored = runStored || address <= runVector + 1;
        ++address;
      } else {
        const uint32_t runEnd = std::min(end, PlainEnd(address));
        Store(address, runEnd, data + (address - first));
        address = runEnd;
      }
    }
    if (segment.TouchesInitVector()) {
      AddEvent(LoadEvent{EventKind::InitCall, index, VectorWord(initVector), 0, {}, 0});
    }
  }

  void Finish() {
    RecordChanges();
    if (runStored) load.runAddress = VectorWord(runVector);
  }

 private:
  struct Range {
    uint32_t first;
    uint32_t end;
  };

  // What the vector holds now; a byte no segment stored is 0.
  uint16_t VectorWord(uint16_t vector) const {
    return static_cast<uint16_t>(vectorBytes[vector - runVector] | vectorBytes[vector - runVector + 1] << 8);
  }

  // Stores first..end-1.
  void Store(uint32_t first, uint32_t end, const uint8_t* data) {
    for (uint32_t address = first; address < end;) {
      const uint32_t wordEnd = std::min(end, (address / 64 + 1) * 64);
      uint64_t& word = touched[address / 64];
      const uint32_t count = wordEnd - address;
      word |= (count == 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1) << (address % 64);
      address = wordEnd;
    }
    std::copy(data, data + (end - first), load.memory.data() + first);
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

  void AddEvent(LoadEvent event) {
    RecordChanges();
    event.changesBefore = load.changes.size();
    load.events.push_back(std::move(event));
  }

  // An address stored since the last event: a change when it is loaded for
  // the first time or holds another value. Written at out, which the caller
  // made room for.
  MemoryChange* Check(uint32_t address, MemoryChange* out) {
    const uint8_t value = load.memory[address];
    if (load.loaded[address]) {
      if (atEvent[address] == value) return out;
    } else {
      load.loaded[address] = true;
    }
    atEvent[address] = value;
    *out = {static_cast<uint16_t>(address), value};
    return out + 1;
  }

  // Room for count more changes; End gives back what was not used.
  MemoryChange* Room(std::size_t count) {
    const std::size_t used = load.changes.size();
    load.changes.resize(used + count);
    return load.changes.data() + used;
  }
  void End(const MemoryChange* out) {
    load.changes.resize(static_cast<std::size_t>(out - load.changes.data()));
  }

  // The changes since the last event, in ascending address order: a few
  // ranges are sorted, many are taken from the touched set word by word.
  void RecordChanges() {
    if (ranges.empty()) return;
    if (ranges.size() * 16 <= highWord - lowWord + 1) {
      std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.first < b.first; });
      uint32_t done = 0;
      for (const Range& range : ranges) {
        const uint32_t from = std::max(range.first, done);
        if (from < range.end) {
          MemoryChange* out = Room(range.end - from);
          for (uint32_t address = from; address < range.end; ++address) out = Check(address, out);
          End(out);
        }
        done = std::max(done, range.end);
        std::fill(touched.begin() + range.first / 64, touched.begin() + (range.end - 1) / 64 + 1, 0);
      }
    } else {
      for (uint32_t index = lowWord; index <= highWord; ++index) {
        if (touched[index] == 0) continue;
        MemoryChange* out = Room(static_cast<std::size_t>(std::popcount(touched[index])));
        for (uint64_t bits = touched[index]; bits != 0; bits &= bits - 1)
          out = Check(index * 64 + static_cast<uint32_t>(std::countr_zero(bits)), out);
        End(out);
        touched[index] = 0;
      }
    }
    ranges.clear();
  }

  // Ranges are sorted only when there is at most one to 16 words of the
  // touched set, which has 1024: past 64 they are not kept.
  static constexpr std::size_t sortedRangesMost = memorySize / 64 / 16;

  Load& load;
  std::span<const uint8_t> file;
  std::vector<Range> ranges;                        // stored since the last event (the first ones)
  std::array<uint64_t, memorySize / 64> touched{};  // the same as a set, 64 addresses a word
  uint32_t lowWord = 0;                             // the words of touched that ranges cover
  uint32_t highWord = 0;
  // Where load.loaded is set: the value at the last event; the rest is unset.
  std::unique_ptr<uint8_t[]> atEvent;
  std::array<uint8_t, 4> vectorBytes{};  // RUNAD, INITAD
  bool runStored = false;
};

}  // namespace

Load LoadInModel(std::span<const uint8_t> file, ScanRules rules) {
  Load load;
  load.scan = ScanLoadFile(file, rules);
  ModelLoader loader(load, file);
  for (std::size_t index = 0; index < load.scan.segments.size(); ++index) loader.LoadSegment(index);
  loader.Finish();
  return load;
}

LoadReplay::LoadReplay(const Load& load) : load(load) {}

bool LoadReplay::Next() {
  const bool atEvent = nextEvent < load.events.size();
  const std::size_t until = atEvent ? load.events[nextEvent].changesBefore : load.changes.size();
  for (; changesApplied < until; ++changesApplied) {
    const MemoryChange& change = load.changes[changesApplied];
    memory[change.address] = change.value;
    loaded[change.address] = true;
  }
  if (nextEvent <= load.events.size()) ++nextEvent;
  return atEvent;
}

const LoadEvent* LoadReplay::Event() const {
  if (nextEvent == 0 || nextEvent > load.events.size()) return nullptr;
  return &load.events[nextEvent - 1];
}

const Memory& LoadReplay::CurrentMemory() const { return memory; }

const LoadedSet& LoadReplay::CurrentLoaded() const { return loaded; }

}  // namespace xex
