#include "plan/LabelPlacement.h"

#include <algorithm>
#include <tuple>

namespace plan {

namespace {

constexpr uint32_t nowhere = UINT32_MAX;

// The wanted addresses in increasing order, and the segment each label
// stands in, or nowhere yet.
struct Homes {
  std::vector<uint16_t> addresses;
  std::vector<uint32_t> segments;

  std::size_t IndexOf(uint16_t address) const {
    return static_cast<std::size_t>(std::lower_bound(addresses.begin(), addresses.end(), address) - addresses.begin());
  }
};

// The first line of segment s that begins at each wanted address still
// without a home becomes its home.
void HomeLabels(const PlanState& state, std::size_t s, Homes& homes) {
  const PlanSegment& segment = state.tables.segments[s];
  if (state.load.scan.segments[s].IsPadding()) return;
  const uint32_t end = segment.first + static_cast<uint32_t>(segment.bytes.size());
  for (std::size_t i = homes.IndexOf(segment.first); i < homes.addresses.size() && homes.addresses[i] < end; ++i) {
    if (homes.segments[i] == nowhere && segment.LineStartsAt(homes.addresses[i]))
      homes.segments[i] = static_cast<uint32_t>(s);
  }
}

void HomeAllLabels(const PlanState& state, Homes& homes) {
  for (std::size_t s = 0; s < state.tables.segments.size(); ++s) HomeLabels(state, s, homes);
}

// Where code of one moment names an address in another segment than the one
// its label stands in, that segment's line there gets a second label, which
// those instructions name: one second label an address, in the segment that
// the first such instruction in file order sees. An instruction sees what the
// first init call that runs it sees, else what the end sees.
void PlaceSecondLabels(PlanState& state) {
  std::vector<PlanState::SeenView>& views = state.views;
  if (views.empty()) return;
  std::sort(views.begin(), views.end());
  const auto sameInstruction = [](const PlanState::SeenView& a, const PlanState::SeenView& b) {
    return a.target == b.target && a.segment == b.segment && a.from == b.from;
  };
  // The init call's view sorts after the end's: keep the last of each.
  std::vector<PlanState::SeenView> kept;
  for (std::size_t i = 0; i < views.size(); ++i) {
    if (i + 1 == views.size() || !sameInstruction(views[i], views[i + 1])) kept.push_back(views[i]);
  }
  views = std::move(kept);
  const auto& homes = state.tables.homes;
  auto home = homes.begin();
  PlanTables& tables = state.tables;
  for (auto view = views.begin(); view != views.end();) {
    const uint16_t target = view->target;
    auto end = view;
    while (end != views.end() && end->target == target) ++end;
    while (home != homes.end() && home->first < target) ++home;
    if (home != homes.end() && home->first == target) {
      const auto other = std::find_if(view, end, [&](const PlanState::SeenView& v) {
        const auto s = static_cast<std::size_t>(v.seen);
        return v.seen != static_cast<int32_t>(home->second) && !state.load.scan.segments[s].IsPadding() &&
               tables.segments[s].LineStartsAt(target);
      });
      if (other != end) {
        tables.secondHomes.push_back(
            {target, static_cast<uint32_t>(other->seen), state.finalOwner[target] == other->seen});
        for (auto v = view; v != end; ++v) {
          if (v->seen == other->seen) tables.secondUsers.emplace_back(v->segment, v->from);
        }
      }
    }
    view = end;
  }
  std::sort(tables.secondUsers.begin(), tables.secondUsers.end());
  tables.secondUsers.erase(std::unique(tables.secondUsers.begin(), tables.secondUsers.end()), tables.secondUsers.end());
}

}  // namespace

void PlaceLabels(PlanState& state) {
  trace::AddressSet& wanted = state.wanted;
  const std::vector<PlanSegment>& segments = state.tables.segments;
  Homes homes;
  wanted.ForEach([&](uint16_t at) { homes.addresses.push_back(at); });
  homes.segments.assign(homes.addresses.size(), nowhere);
  // A hints name of an init call's moment stands in the segment that holds
  // its address then, where a line begins there.
  MomentOwners owners(state);
  for (const std::size_t i : InMomentOrder(state.hints.labels)) {
    const HintLabel& label = state.hints.labels[i];
    if (label.moment == 0 || label.second || !wanted.Test(label.address)) continue;
    const int32_t s = owners.At(label.moment)[label.address];
    if (s >= 0 && segments[static_cast<std::size_t>(s)].LineStartsAt(label.address))
      homes.segments[homes.IndexOf(label.address)] = static_cast<uint32_t>(s);
  }
  // Else it stands in the segment that the code naming it sees when it runs,
  // where a line begins there.
  if (!state.seenOwner.empty()) {
    for (std::size_t i = 0; i < homes.addresses.size(); ++i) {
      const uint16_t at = homes.addresses[i];
      const int32_t s = state.seenOwner[at];
      if (homes.segments[i] == nowhere && s >= 0 && segments[static_cast<std::size_t>(s)].LineStartsAt(at))
        homes.segments[i] = static_cast<uint32_t>(s);
    }
  }
  HomeAllLabels(state, homes);
  std::vector<RelativeLabel> relative;
  std::vector<uint16_t> bases;
  for (std::size_t i = 0; i < homes.addresses.size(); ++i) {
    if (homes.segments[i] != nowhere) continue;
    const uint16_t at = homes.addresses[i];
    const auto s = static_cast<std::size_t>(state.firstLister[at]);
    const PlanSegment& segment = segments[s];
    uint32_t line = at;
    while (!segment.LineStartsAt(line)) --line;
    relative.push_back({static_cast<uint32_t>(s), static_cast<uint16_t>(line), at});
    if (!wanted.Test(line)) bases.push_back(static_cast<uint16_t>(line));
  }
  // The bases are labels too, each standing on its own first line.
  if (!bases.empty()) {
    std::sort(bases.begin(), bases.end());
    bases.erase(std::unique(bases.begin(), bases.end()), bases.end());
    Homes all;
    all.addresses.resize(homes.addresses.size() + bases.size());
    std::merge(homes.addresses.begin(), homes.addresses.end(), bases.begin(), bases.end(), all.addresses.begin());
    all.segments.assign(all.addresses.size(), nowhere);
    for (std::size_t i = 0, j = 0; i < homes.addresses.size(); ++i) {
      while (all.addresses[j] != homes.addresses[i]) ++j;
      all.segments[j++] = homes.segments[i];
    }
    homes = std::move(all);
    for (const uint16_t base : bases) wanted.Set(base);
    HomeAllLabels(state, homes);
  }
  std::sort(relative.begin(), relative.end(), [](const RelativeLabel& a, const RelativeLabel& b) {
    return std::tuple(a.segment, a.line, a.address) < std::tuple(b.segment, b.line, b.address);
  });
  for (const RelativeLabel& label : relative) state.tables.sets->relativeLines.Set(label.line);
  state.tables.relative = std::move(relative);
  for (std::size_t i = 0; i < homes.addresses.size(); ++i) {
    if (homes.segments[i] != nowhere) state.tables.homes.emplace_back(homes.addresses[i], homes.segments[i]);
  }
  PlaceSecondLabels(state);
}

}  // namespace plan
