#include "load/LoadModel.h"

#include <algorithm>
#include <bit>

namespace load {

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

// Loads the segments one by one. Between two events it remembers which
// addresses were stored and what they held at the last event, so that an event
// costs what was stored since the one before, not the whole memory.
class ModelLoader {
 public:
  ModelLoader(Load& load, std::span<const uint8_t> file) : load(load), file(file) {}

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
        for (; address < runEnd; ++address) Store(static_cast<uint16_t>(address), data[address - first]);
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
  // What the vector holds now; a byte no segment stored is 0.
  uint16_t VectorWord(uint16_t vector) const {
    return static_cast<uint16_t>(vectorBytes[vector - runVector] | vectorBytes[vector - runVector + 1] << 8);
  }

  void Store(uint16_t address, uint8_t value) {
    uint64_t& word = touched[address >> 6];
    const uint64_t bit = uint64_t{1} << (address & 63);
    if ((word & bit) == 0) {
      word |= bit;
      touchedList.push_back(address);
      valueAtEvent[address] = load.memory[address];
      loadedAtEvent[address] = load.loaded[address];
    }
    load.memory[address] = value;
    load.loaded[address] = true;
  }

  void AddEvent(LoadEvent event) {
    RecordChanges();
    event.changesBefore = load.changes.size();
    load.events.push_back(std::move(event));
  }

  // The changes since the last event, in ascending address order: a few
  // addresses are sorted, many are taken from the touched set word by word.
  void RecordChanges() {
    if (touchedList.size() <= touched.size()) {
      std::sort(touchedList.begin(), touchedList.end());
    } else {
      touchedList.clear();
      for (std::size_t index = 0; index < touched.size(); ++index) {
        for (uint64_t bits = touched[index]; bits != 0; bits &= bits - 1)
          touchedList.push_back(static_cast<uint16_t>(index * 64 + static_cast<std::size_t>(std::countr_zero(bits))));
      }
    }
    for (const uint16_t address : touchedList) {
      touched[address >> 6] = 0;
      if (loadedAtEvent[address] && valueAtEvent[address] == load.memory[address]) continue;
      load.changes.push_back({address, load.memory[address]});
    }
    touchedList.clear();
  }

  Load& load;
  std::span<const uint8_t> file;
  std::vector<uint16_t> touchedList;                  // stored since the last event
  std::array<uint64_t, memorySize / 64> touched{};  // the same as a set, 64 addresses a word
  Memory valueAtEvent{};  // of the touched addresses: as at the last event
  LoadedSet loadedAtEvent;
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
    loaded.set(change.address);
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

}  // namespace load
