#include "xex/LoadModel.h"

#include <algorithm>

namespace xex {

Load LoadInModel(std::span<const uint8_t> file, ScanRules rules) {
  Load load;
  load.scan = ScanLoadFile(file, rules);
  // Most files store each address once: one change a byte stored.
  load.changes.reserve(std::min(file.size(), memorySize));
  LoadWalk walk(file, rules);
  for (;;) {
    const bool atEvent = walk.Next();
    for (const ChangedRun& run : walk.Changes()) {
      for (uint32_t address = run.first; address <= run.last; ++address) {
        const uint8_t value = walk.Byte(static_cast<uint16_t>(address));
        load.changes.push_back({static_cast<uint16_t>(address), value});
        load.memory[address] = value;
        load.loaded[address] = true;
      }
    }
    if (!atEvent) break;
    const WalkEvent& event = *walk.Event();
    load.events.push_back(LoadEvent{event.kind, event.segment, event.first, event.last,
                                    std::vector<uint8_t>(event.bytes.begin(), event.bytes.end()),
                                    load.changes.size()});
  }
  load.runAddress = walk.RunAddress();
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
