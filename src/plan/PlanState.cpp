/*
 * Lays the load's segments out in one block of bytes and works out which segment owns each
 * address, at the end and at an init call. The constructor fills finalOwner, firstLister and
 * initCalls once. MomentOwners::At then answers from finalOwner, or replays the segments in load
 * order up to the call asked for.
 */
#include "plan/PlanState.h"

namespace plan {

namespace {

// Calls listed(first, last) for the one or two ranges of the segment's
// addresses that lie outside the vectors.
template <typename Listed>
void ForEachListedRange(const xex::Segment& segment, Listed listed) {
  // A segment from $02D0 to $02FF gives $02D0-$02DF and $02E4-$02FF; one wholly within the vectors
  // gives no call at all.
  const uint32_t first = segment.first;
  const uint32_t last = segment.last;
  if (last < xex::runVector || first > xex::initVector + 1u) {
    listed(first, last);
    return;
  }
  if (first < xex::runVector) listed(first, xex::runVector - 1u);
  if (last > xex::initVector + 1u) listed(xex::initVector + 2u, last);
}

}  // namespace

PlanState::PlanState(std::span<const uint8_t> file, const Hints& hints)
    : file(file), hints(hints), load(xex::LoadInModel(file)) {
  tables.sets = std::make_unique<PlanTables::Sets>();
  const std::vector<xex::Segment>& segments = load.scan.segments;
  std::size_t total = 0;
  for (const xex::Segment& segment : segments) total += segment.Length();
  // Sized in full before the spans below are taken, since a later resize could move the bytes from
  // under them.
  tables.storage.assign(total, 0);
  tables.segments.resize(segments.size());
  for (std::size_t s = 0, offset = 0; s < segments.size(); offset += segments[s].Length(), ++s) {
    tables.segments[s].first = segments[s].first;
    tables.segments[s].bytes = std::span<uint8_t>(tables.storage.data() + offset, segments[s].Length());
    // Padding keeps its index and its bytes, so that segment numbers match the load's, but it owns
    // and lists no address.
    if (segments[s].IsPadding()) continue;
    finalOwner.Assign(segments[s].first, segments[s].last, static_cast<int32_t>(s));
    ForEachListedRange(segments[s], [&](uint32_t first, uint32_t last) { listed.SetRange(first, last); });
  }
  // The first lister is the last to claim an address, going backwards; the
  // vectors are listed by no segment.
  for (std::size_t s = segments.size(); s-- > 0;) {
    if (segments[s].IsPadding()) continue;
    const auto lister = static_cast<int32_t>(s);
    ForEachListedRange(segments[s], [&](uint32_t first, uint32_t last) { firstLister.Assign(first, last, lister); });
  }
  for (std::size_t e = 0; e < load.events.size(); ++e) {
    if (load.events[e].kind == xex::EventKind::InitCall) initCalls.push_back(e);
  }
}

const SegmentOwners& MomentOwners::At(uint32_t moment) {
  if (moment == 0) return state.finalOwner;
  // Owners are only ever overwritten, so an earlier moment can't be had by undoing: asking for
  // call 2 after call 3 starts again from the first segment.
  if (moment < reached) {
    owner = SegmentOwners();
    applied = 0;
  }
  reached = moment;
  const std::vector<xex::Segment>& segments = state.load.scan.segments;
  for (const std::size_t last = state.load.events[state.initCalls[moment - 1]].segment; applied <= last; ++applied) {
    const xex::Segment& segment = segments[applied];
    if (!segment.IsPadding()) owner.Assign(segment.first, segment.last, static_cast<int32_t>(applied));
  }
  return owner;
}

}  // namespace plan
