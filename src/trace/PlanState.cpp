#include "trace/PlanState.h"

namespace trace {

PlanState::PlanState(std::span<const uint8_t> file, const Hints& hints)
    : file(file), hints(hints), load(xex::LoadInModel(file)) {
  const std::vector<xex::Segment>& segments = load.scan.segments;
  std::size_t total = 0;
  for (const xex::Segment& segment : segments) total += segment.Length();
  tables.storage.assign(total, 0);
  tables.segments.resize(segments.size());
  finalOwner.assign(addressCount, -1);
  firstLister.assign(addressCount, -1);
  for (std::size_t s = 0, offset = 0; s < segments.size(); offset += segments[s].Length(), ++s) {
    tables.segments[s].first = segments[s].first;
    tables.segments[s].bytes = std::span<uint8_t>(tables.storage.data() + offset, segments[s].Length());
    if (segments[s].IsPadding()) continue;
    for (uint32_t at = segments[s].first; at <= segments[s].last; ++at) {
      finalOwner[at] = static_cast<int32_t>(s);
      if (IsLoaderVector(at) || firstLister[at] >= 0) continue;
      firstLister[at] = static_cast<int32_t>(s);
      listed.set(at);
    }
  }
  for (std::size_t e = 0; e < load.events.size(); ++e) {
    if (load.events[e].kind == xex::EventKind::InitCall) initCalls.push_back(e);
  }
}

std::vector<int32_t> PlanState::OwnersAtInit(uint32_t n) const {
  std::vector<int32_t> owner(addressCount, -1);
  const std::vector<xex::Segment>& segments = load.scan.segments;
  for (std::size_t s = 0; s <= load.events[initCalls[n - 1]].segment; ++s) {
    if (segments[s].IsPadding()) continue;
    for (uint32_t at = segments[s].first; at <= segments[s].last; ++at) owner[at] = static_cast<int32_t>(s);
  }
  return owner;
}

}  // namespace trace
