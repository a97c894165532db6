#include "plan/FoundHints.h"

#include <algorithm>
#include <set>
#include <utility>

namespace plan {

namespace {

// How segment s lists the byte at, as a range's kind.
HintKind KindOf(const PlanState& state, std::size_t s, uint32_t at) {
  switch (state.Role(s, at)) {
    case ByteRole::Instruction:
    case ByteRole::Operand: return HintKind::Code;
    case ByteRole::Text: return HintKind::Text;
    case ByteRole::Screen: return HintKind::Screen;
    case ByteRole::Word:
    case ByteRole::WordHigh: return HintKind::Words;
    case ByteRole::SplitLow:
    case ByteRole::SplitHigh:  // data, which the trace finds again
    case ByteRole::Data: break;
  }
  // A BIT skip's opcode runs as code, though it is listed as a byte, and so
  // does an instruction that runs on into the next segment.
  const bool skip = state.finalOwner[at] == static_cast<int32_t>(s)
                        ? state.skipOpcodes.Test(at)
                        : std::binary_search(state.earlierSkipOpcodes.begin(), state.earlierSkipOpcodes.end(),
                                             std::pair(static_cast<uint32_t>(s), static_cast<uint16_t>(at)));
  if (skip || state.tables.segments[s].IsSplitAt(at)) return HintKind::Code;
  // A word that a label splits still wants what it points at.
  if (state.splitWords.Test(at)) return HintKind::Words;
  return HintKind::Data;
}

void AddByte(Hints& found, HintKind kind, uint32_t at, uint32_t moment) {
  const bool joins = !found.ranges.empty() && found.ranges.back().kind == kind &&
                     found.ranges.back().moment == moment && found.ranges.back().last + 1u == at;
  if (joins) {
    found.ranges.back().last = static_cast<uint16_t>(at);
  } else {
    found.ranges.push_back({kind, static_cast<uint16_t>(at), static_cast<uint16_t>(at), 0, moment});
  }
}

// The bytes that an init call sees and a later segment changes, as the
// segments that hold them at the first call that sees them list them.
void AddInitMoments(const PlanState& state, Hints& found) {
  const std::vector<xex::Segment>& segments = state.load.scan.segments;
  SegmentOwners owner;
  std::size_t applied = 0;
  for (std::size_t call = 0; call < state.initCalls.size(); ++call) {
    const std::size_t seen = applied;  // the segments before it were seen by an earlier call
    for (; applied <= state.load.events[state.initCalls[call]].segment; ++applied) {
      if (!segments[applied].IsPadding())
        owner.Assign(segments[applied].first, segments[applied].last, static_cast<int32_t>(applied));
    }
    for (std::size_t s = seen; s < applied; ++s) {
      if (segments[s].IsPadding()) continue;
      for (uint32_t at = segments[s].first; at <= segments[s].last; ++at) {
        if (owner[at] != static_cast<int32_t>(s) || state.finalOwner[at] == owner[at] || IsLoaderVector(at) ||
            IsHardwareRegister(at))
          continue;
        AddByte(found, KindOf(state, s, at), at, static_cast<uint32_t>(call + 1));
      }
    }
  }
}

}  // namespace

Hints SummarizeFound(const PlanState& state) {
  Hints found;
  found.entries = state.hints.entries;
  for (const uint16_t at : state.foundEntries) found.entries.push_back({at, 0});
  // Those of the init calls once each, and not again after the hints' own.
  std::set<std::pair<uint32_t, uint16_t>> named;
  for (const HintEntry& entry : state.hints.entries) named.emplace(entry.moment, entry.address);
  for (const HintEntry& entry : state.foundInitEntries) {
    if (named.emplace(entry.moment, entry.address).second) found.entries.push_back(entry);
  }
  found.labels = state.hints.labels;
  found.inlines = state.hints.inlines;
  found.comments = state.hints.comments;
  found.runs = state.hints.runs;
  for (const CodeElsewhere& elsewhere : state.elsewhere) {
    const HintRuns runs{elsewhere.code.first, elsewhere.code.last, elsewhere.code.runAt, 0, elsewhere.moment};
    const auto same = [&](const HintRuns& r) {
      return r.moment == runs.moment && r.first == runs.first && r.last == runs.last && r.at == runs.at;
    };
    if (std::none_of(found.runs.begin(), found.runs.end(), same)) found.runs.push_back(runs);
  }
  for (uint32_t at = 0; at < trace::addressCount; ++at) {
    if (state.finalOwner[at] < 0 || !state.Labelable(at)) continue;
    AddByte(found, KindOf(state, static_cast<std::size_t>(state.finalOwner[at]), at), at, 0);
  }
  AddInitMoments(state, found);
  return found;
}

}  // namespace plan
