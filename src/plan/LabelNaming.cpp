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
  std::sort(state.tables.names.begin(), state.tables.names.end());
  std::sort(state.tables.equates.begin(), state.tables.equates.end());
  std::sort(state.tables.equateAtariNames.begin(), state.tables.equateAtariNames.end());
}

}  // namespace plan
