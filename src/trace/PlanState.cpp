/*
 * Loads the file in the model and works out which segment owns each address, both at the end of
 * the load and at each init call. The constructor fills the final owners and the list of init
 * calls, which MomentOwners::At then relies on.
 */
#include "trace/PlanState.h"

namespace trace {

PlanState::PlanState(std::span<const uint8_t> file, const Hints& hints)
    : file(file), hints(hints), load(xex::LoadInModel(file)) {
  const std::vector<xex::Segment>& segments = load.scan.segments;
  std::size_t total = 0;
  for (const xex::Segment& segment : segments) total += segment.Length();
  // Sized once, before the segments take spans into it: growing it later could leave them
  // dangling.
  tables.storage.assign(total, 0);
  tables.segments.resize(segments.size());
  finalOwner.assign(addressCount, -1);
  firstLister.assign(addressCount, -1);
  // Lengths 3 and 5 give the offsets 0 and 3. Padding gets its span too, but owns no address.
  for (std::size_t s = 0, offset = 0; s < segments.size(); offset += segments[s].Length(), ++s) {
    tables.segments[s].first = segments[s].first;
    tables.segments[s].bytes = std::span<uint8_t>(tables.storage.data() + offset, segments[s].Length());
    if (segments[s].IsPadding()) continue;
    for (uint32_t at = segments[s].first; at <= segments[s].last; ++at) {
      finalOwner[at] = static_cast<int32_t>(s);
      // The last segment to load a byte owns it, while the first one to load it lists it; loader
      // vectors are owned but not listed.
      if (IsLoaderVector(at) || firstLister[at] >= 0) continue;
      firstLister[at] = static_cast<int32_t>(s);
      listed.set(at);
    }
  }
  for (std::size_t e = 0; e < load.events.size(); ++e) {
    if (load.events[e].kind == xex::EventKind::InitCall) initCalls.push_back(e);
  }
}

// Moment 0 is the end of the load, and moment n is init call n - 1. Later moments extend the same
// table and an earlier one rebuilds it, so a call can change what an earlier reference shows.
const std::vector<int32_t>& MomentOwners::At(uint32_t moment) {
  if (moment == 0) return state.finalOwner;
  if (owner.empty() || moment < reached) {
    owner.assign(addressCount, -1);
    applied = 0;
  }
  reached = moment;
  const std::vector<xex::Segment>& segments = state.load.scan.segments;
  for (const std::size_t last = state.load.events[state.initCalls[moment - 1]].segment; applied <= last; ++applied) {
    const xex::Segment& segment = segments[applied];
    if (segment.IsPadding()) continue;
    for (uint32_t at = segment.first; at <= segment.last; ++at) owner[at] = static_cast<int32_t>(applied);
  }
  return owner;
}

}  // namespace trace
