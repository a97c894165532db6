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
  std::sort(state.tables.names.begin(), state.tables.names.end());
  std::sort(state.tables.equates.begin(), state.tables.equates.end());
  std::sort(state.tables.equateAtariNames.begin(), state.tables.equateAtariNames.end());
}

}  // namespace plan
