/*
 * Drives a LoadWalk over a file, either to its end while copying out the events, or one step for
 * each call of Next.
 */
#include "xex/LoadModel.h"

namespace xex {

Load LoadInModel(std::span<const uint8_t> file, ScanRules rules) {
  Load load;
  load.scan = ScanLoadFile(file, rules);
  LoadWalk walk(file, rules, StoreOrigins::Forget, load.memory.data());
  std::size_t changedBefore = 0;  // the first events, which a later change follows
  for (;;) {
    const bool atEvent = walk.Next();
    // Must come before the push and the break: changes on the way to an event mark only the events
    // before it, and those after the last event count too.
    if (!walk.Changes().empty()) changedBefore = load.events.size();
    if (!atEvent) break;
    const WalkEvent& event = *walk.Event();
    load.events.push_back(LoadEvent{event.kind, event.segment, event.first, event.last,
                                    std::vector<uint8_t>(event.bytes.begin(), event.bytes.end()), false});
  }
  for (std::size_t e = 0; e < changedBefore; ++e) load.events[e].changedAfter = true;
  load.loaded = walk.LoadedAddresses();
  load.runAddress = walk.RunAddress();
  return load;
}

// The walk takes a pointer into memory, so memory must stay declared before walk.
LoadReplay::LoadReplay(std::span<const uint8_t> file, ScanRules rules)
    : memory(std::make_unique<Memory>()), walk(file, rules, StoreOrigins::Forget, memory->data()) {}

bool LoadReplay::Next() {
  started = true;
  return walk.Next();
}

const WalkEvent* LoadReplay::Event() const { return started ? walk.Event() : nullptr; }

}  // namespace xex
