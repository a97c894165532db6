#include "xex/LoadModel.h"

#include <algorithm>

namespace xex {

Load LoadInModel(std::span<const uint8_t> file, ScanRules rules) {
  Load load;
  load.scan = ScanLoadFile(file, rules);
  // Most files store each address once: the changes hold no more bytes than memory.
  load.changedBytes.reserve(std::min(file.size(), memorySize));
  LoadWalk walk(file, rules, StoreOrigins::Forget, load.memory.data());
  for (;;) {
    const bool atEvent = walk.Next();
    for (const ChangedRun& run : walk.Changes()) {
      const std::span<const uint8_t> bytes = walk.Bytes(run);
      load.changes.push_back({run.first, run.last, load.changedBytes.size()});
      load.changedBytes.insert(load.changedBytes.end(), bytes.begin(), bytes.end());
      SetRange(load.loaded, run.first, run.last);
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
    const auto bytes = load.changedBytes.begin() + static_cast<std::ptrdiff_t>(change.offset);
    std::copy(bytes, bytes + (change.last - change.first + 1), memory.begin() + change.first);
    SetRange(loaded, change.first, change.last);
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
