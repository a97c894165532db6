#include "trace/MomentTraces.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

#include "trace/CodeTracer.h"

namespace trace {

namespace {

// Whether the segment stores a byte of memory other than the vectors.
bool LoadsMemory(const xex::Segment& segment) {
  if (segment.IsPadding()) return false;
  for (uint32_t at = segment.first; at <= segment.last; ++at) {
    if (!IsLoaderVector(at) && !IsHardwareRegister(at)) return true;
  }
  return false;
}

void Own(const PlanState& state, std::vector<int32_t>& owner, std::size_t s) {
  const xex::Segment& segment = state.load.scan.segments[s];
  if (segment.IsPadding()) return;
  for (uint32_t at = segment.first; at <= segment.last; ++at) owner[at] = static_cast<int32_t>(s);
}

// What a trace found, in the segments that owned the bytes at its moment.
void Mark(PlanState& state, const TraceResult& result, const std::vector<int32_t>& owner) {
  for (const uint16_t at : result.starts) {
    if (owner[at] < 0) continue;
    state.Byte(static_cast<std::size_t>(owner[at]), at) |= PlanSegment::reached;
    state.traced.set(at);
  }
  for (const uint16_t at : result.entries) {
    if (owner[at] >= 0) state.entries.set(at);
  }
  for (const Pointer& pointer : result.pointers) {
    for (const auto& [at, high] : {std::pair(pointer.lowAt, false), std::pair(pointer.highAt, true)}) {
      if (owner[at] >= 0)
        state.tables.immediates.push_back(
            {static_cast<uint32_t>(owner[at]), at, pointer.target, high, pointer.use == PointerUse::Return});
    }
  }
}

void TraceAtTheEnd(PlanState& state) {
  const xex::Load& load = state.load;
  const Hints& hints = state.hints;
  TraceInput input;
  input.memory = &load.memory;
  input.executable = load.loaded;
  for (uint32_t at = xex::runVector; at <= xex::initVector + 1u; ++at) input.executable.reset(at);
  for (const HintRange& range : hints.ranges) {
    if (range.kind == HintKind::Code) continue;
    for (uint32_t at = range.first; at <= range.last; ++at) input.dataStops.set(at);
  }
  if (load.runAddress) input.trusted.push_back(*load.runAddress);
  for (const HintEntry& entry : hints.entries) input.trusted.push_back(entry.address);
  input.namedEntries = input.trusted.size();
  for (const HintInline& routine : hints.inlines) input.inlineRoutines.emplace_back(routine.address, routine.rule);
  for (const HintRange& range : hints.ranges) {
    if (range.kind != HintKind::Code) continue;
    for (uint32_t at = range.first; at <= range.last;) {
      input.trusted.push_back(static_cast<uint16_t>(at));
      at += DecodeAt(load.memory, static_cast<uint16_t>(at)).length;
    }
  }
  const TraceResult result = TraceCode(input, state.budget);
  Mark(state, result, state.finalOwner);
  // -infoout names the starts the trace found itself, so that -info, whose
  // ranges leave it nothing to find, labels them too.
  const std::size_t named = std::min(input.namedEntries, result.entries.size());
  state.foundEntries.assign(result.entries.begin() + static_cast<std::ptrdiff_t>(named), result.entries.end());
  std::sort(state.foundEntries.begin(), state.foundEntries.end());
  state.foundEntries.erase(std::unique(state.foundEntries.begin(), state.foundEntries.end()), state.foundEntries.end());
  std::erase_if(state.foundEntries, [&](uint16_t at) {
    return std::any_of(hints.entries.begin(), hints.entries.end(), [at](const HintEntry& e) { return e.address == at; });
  });
}

// Each init call over the memory it sees. A call to the same address with no
// segment loaded since the last one finds what that one found. A call that
// sees the final memory takes it instead of a replay of the load up to the
// call, and one after the last segment takes the final owners.
void TraceInitCalls(PlanState& state) {
  const xex::Load& load = state.load;
  const std::size_t segmentCount = load.scan.segments.size();
  std::vector<int32_t> owner;  // of the segments up to the call, when it is not the last
  std::size_t owned = 0;
  std::map<uint16_t, uint32_t> tracedAtVersion;  // of the init addresses traced
  uint32_t version = 1;
  std::size_t applied = 0;
  std::optional<xex::LoadReplay> replay;
  for (std::size_t index = 0; index < load.events.size() && state.budget > 0; ++index) {
    const xex::LoadEvent& event = load.events[index];
    for (; applied <= event.segment; ++applied) {
      if (LoadsMemory(load.scan.segments[applied])) ++version;
    }
    if (event.kind != xex::EventKind::InitCall) continue;
    const auto [at, added] = tracedAtVersion.emplace(event.first, version);
    if (!added && at->second == version) continue;
    at->second = version;
    TraceInput input;
    if (event.changesBefore == load.changes.size()) {
      input.memory = &load.memory;
      input.executable = load.loaded;
    } else {
      if (!replay) replay.emplace(load);
      while (replay->Event() != &event) replay->Next();
      input.memory = &replay->CurrentMemory();
      input.executable = replay->CurrentLoaded();
    }
    for (uint32_t at = xex::initVector; at <= xex::initVector + 1u; ++at) input.executable.reset(at);
    input.trusted.push_back(event.first);
    if (applied == segmentCount) {
      Mark(state, TraceCode(input, state.budget), state.finalOwner);
      continue;
    }
    if (owner.empty()) owner.assign(addressCount, -1);
    for (; owned < applied; ++owned) Own(state, owner, owned);
    Mark(state, TraceCode(input, state.budget), owner);
  }
}

}  // namespace

void TraceMoments(PlanState& state) {
  TraceAtTheEnd(state);
  TraceInitCalls(state);
  // By the whole half, so that an immediate that two pointers share finds the
  // same one whatever else the traces found.
  std::vector<ImmediateHalf>& immediates = state.tables.immediates;
  const auto key = [](const ImmediateHalf& h) { return std::tuple(h.segment, h.instruction, h.high, h.target, h.returnAddress);
  };
  std::sort(immediates.begin(), immediates.end(),
            [&](const ImmediateHalf& a, const ImmediateHalf& b) { return key(a) < key(b); });
  immediates.erase(std::unique(immediates.begin(), immediates.end(),
                               [&](const ImmediateHalf& a, const ImmediateHalf& b) { return key(a) == key(b); }),
                   immediates.end());
}

}  // namespace trace
