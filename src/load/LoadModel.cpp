#include "load/LoadModel.h"

#include <algorithm>

namespace load {

namespace {

bool IsHardware(uint32_t address) { return address >= hardwareFirst && address <= hardwareLast; }
bool IsRunVector(uint32_t address) { return address == runVector || address == runVector + 1; }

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
    const uint32_t end = uint32_t{segment.last} + 1;
    for (uint32_t address = segment.first; address < end;) {
      if (IsHardware(address)) {
        const uint32_t storeEnd = std::min(end, uint32_t{hardwareLast} + 1);
        AddHardwareStore(index, address, storeEnd, data + (address - segment.first));
        address = storeEnd;
        continue;
      }
      const uint8_t value = data[address - segment.first];
      if (IsRunVector(address)) {
        runBytes[address - runVector] = value;
        runStored = true;
      } else {
        Store(static_cast<uint16_t>(address), value);
      }
      ++address;
    }
    if (segment.TouchesInitVector()) {
      const auto initAddress = static_cast<uint16_t>(load.memory[initVector] | load.memory[initVector + 1] << 8);
      AddEvent(LoadEvent{EventKind::InitCall, index, initAddress, 0, {}, 0});
    }
  }

  void Finish() {
    RecordChanges();
    if (runStored) load.runAddress = static_cast<uint16_t>(runBytes[0] | runBytes[1] << 8);
  }

 private:
  void Store(uint16_t address, uint8_t value) {
    if (!touched[address]) {
      touched.set(address);
      touchedList.push_back(address);
      valueAtEvent[address] = load.memory[address];
      loadedAtEvent[address] = load.loaded[address];
    }
    load.memory[address] = value;
    load.loaded.set(address);
  }

  void AddHardwareStore(std::size_t index, uint32_t first, uint32_t end, const uint8_t* bytes) {
    AddEvent(LoadEvent{EventKind::HardwareStore, index, static_cast<uint16_t>(first), static_cast<uint16_t>(end - 1),
                       std::vector<uint8_t>(bytes, bytes + (end - first)), 0});
  }

  void AddEvent(LoadEvent event) {
    RecordChanges();
    event.changesBefore = load.changes.size();
    load.events.push_back(std::move(event));
  }

  // The changes since the last event, in ascending address order.
  void RecordChanges() {
    std::sort(touchedList.begin(), touchedList.end());
    for (const uint16_t address : touchedList) {
      touched.reset(address);
      if (loadedAtEvent[address] && valueAtEvent[address] == load.memory[address]) continue;
      load.changes.push_back({address, load.memory[address]});
    }
    touchedList.clear();
  }

  Load& load;
  std::span<const uint8_t> file;
  std::vector<uint16_t> touchedList;  // stored since the last event
  LoadedSet touched;
  Memory valueAtEvent{};  // of the touched addresses: as at the last event
  LoadedSet loadedAtEvent;
  std::array<uint8_t, 2> runBytes{};
  bool runStored = false;
};

}  // namespace

Load LoadInModel(std::span<const uint8_t> file) {
  Load load;
  load.scan = ScanLoadFile(file);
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
