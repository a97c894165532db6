#include "plan/LabelNaming.h"

#include <algorithm>

namespace plan {

void NameLabels(PlanState& state) {
  state.tables.sets->labelled = state.wanted;
  for (const HintLabel& label : state.hints.labels) {
    state.tables.names.emplace_back(label.address, label.name);
    if (state.Labelable(label.address)) continue;
    state.tables.equates.emplace_back(label.address, label.name);
    if (!label.atari.empty()) state.tables.equateAtariNames.emplace_back(label.address, label.atari);
  }
  // The entries of code that runs where nothing is listed are equates of
  // their own names, for the jumps and calls there.
  for (const CodeElsewhere& elsewhere : state.elsewhere) {
    for (const uint16_t entry : elsewhere.code.entries) {
      const auto named = [entry](const auto& equate) { return equate.first == entry; };
      if (state.Labelable(entry) || std::any_of(state.tables.equates.begin(), state.tables.equates.end(), named))
        continue;
      const GeneratedName name = GeneratedLabel(entry);
      state.tables.equates.emplace_back(entry, std::string(name.data(), name.size() - 1));
    }
  }
  // A second label is named L2000_2, unless the hints give that name.
  for (const SecondHome& home : state.tables.secondHomes) {
    const uint16_t address = home.address;
    const GeneratedName generated = GeneratedLabel(address);
    std::string name = std::string(generated.data(), generated.size() - 1) + "_2";
    const auto taken = [&](const HintLabel& label) { return SameNameIgnoringCase(label.name, name); };
    if (std::none_of(state.hints.labels.begin(), state.hints.labels.end(), taken))
      state.tables.secondNames.emplace_back(address, std::move(name));
  }
  std::sort(state.tables.names.begin(), state.tables.names.end());
  std::sort(state.tables.equates.begin(), state.tables.equates.end());
  std::sort(state.tables.equateAtariNames.begin(), state.tables.equateAtariNames.end());
}

void SeparateSecondUses(PlanState& state) {
  PlanTables& tables = state.tables;
  if (tables.secondNames.empty()) return;
  const auto second = [&](const CrossReference& r) {
    const auto named = std::lower_bound(tables.secondNames.begin(), tables.secondNames.end(), r.target,
                                        [](const auto& name, uint16_t wanted) { return name.first < wanted; });
    return named != tables.secondNames.end() && named->first == r.target &&
           std::binary_search(tables.secondUsers.begin(), tables.secondUsers.end(), std::pair(r.segment, r.from));
  };
  std::vector<CrossReference> first;
  for (const CrossReference& reference : tables.references)
    (second(reference) ? tables.secondReferences : first).push_back(reference);
  tables.references = std::move(first);
}

}  // namespace plan
