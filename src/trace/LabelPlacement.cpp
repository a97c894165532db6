#include "trace/LabelPlacement.h"

#include <algorithm>
#include <memory>
#include <tuple>

namespace trace {

namespace {

constexpr uint32_t nowhere = UINT32_MAX;

// The first line of segment s that begins at each wanted address still
// without a home becomes its home.
void HomeLabels(const PlanState& state, std::size_t s, uint32_t* home) {
  const PlanSegment& segment = state.tables.segments[s];
  if (state.load.scan.segments[s].IsPadding()) return;
  const uint32_t size = static_cast<uint32_t>(segment.bytes.size());
  for (uint32_t i = 0; i < size; ++i) {
    if (!(segment.bytes[i] & PlanSegment::lineStart)) continue;
    const uint32_t address = segment.first + i;
    if (state.wanted.test(address) && home[address] == nowhere) home[address] = static_cast<uint32_t>(s);
  }
}

}  // namespace

void PlaceLabels(PlanState& state) {
  // The segment a label stands in; set for the wanted addresses only, so
  // that few labels touch little of it.
  const auto home = std::make_unique_for_overwrite<uint32_t[]>(addressCount);
  AddressSet& wanted = state.wanted;
  const std::vector<PlanSegment>& segments = state.tables.segments;
  for (uint32_t at = 0; at < addressCount; ++at) {
    if (wanted[at]) home[at] = nowhere;
  }
  // A hints name of an init call's moment stands in the segment that holds
  // its address then, where a line begins there.
  MomentOwners owners(state);
  for (const std::size_t i : InMomentOrder(state.hints.labels)) {
    const HintLabel& label = state.hints.labels[i];
    if (label.moment == 0 || !wanted.test(label.address)) continue;
    const int32_t s = owners.At(label.moment)[label.address];
    if (s >= 0 && segments[static_cast<std::size_t>(s)].LineStartsAt(label.address))
      home[label.address] = static_cast<uint32_t>(s);
  }
  for (std::size_t s = 0; s < segments.size(); ++s) HomeLabels(state, s, home.get());
  std::vector<RelativeLabel> relative;
  std::vector<uint16_t> bases;
  for (uint32_t at = 0; at < addressCount; ++at) {
    if (!wanted.test(at) || home[at] != nowhere) continue;
    const auto s = static_cast<std::size_t>(state.firstLister[at]);
    const PlanSegment& segment = segments[s];
    uint32_t line = at;
    while (!(segment.bytes[line - segment.first] & PlanSegment::lineStart)) --line;
    relative.push_back({static_cast<uint32_t>(s), static_cast<uint16_t>(line), static_cast<uint16_t>(at)});
    if (!wanted.test(line)) bases.push_back(static_cast<uint16_t>(line));
  }
  // The bases are labels too, each standing on its own first line.
  if (!bases.empty()) {
    for (uint16_t base : bases) {
      wanted.set(base);
      home[base] = nowhere;
    }
    for (std::size_t s = 0; s < segments.size(); ++s) HomeLabels(state, s, home.get());
  }
  std::sort(relative.begin(), relative.end(), [](const RelativeLabel& a, const RelativeLabel& b) {
    return std::tuple(a.segment, a.line, a.address) < std::tuple(b.segment, b.line, b.address);
  });
  state.tables.relative = std::move(relative);
  for (uint32_t at = 0; at < addressCount; ++at) {
    if (wanted[at] && home[at] != nowhere) state.tables.homes.emplace_back(static_cast<uint16_t>(at), home[at]);
  }
}

}  // namespace trace
