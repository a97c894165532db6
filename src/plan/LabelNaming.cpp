#include "plan/LabelNaming.h"

#include <algorithm>

namespace plan {

void NameLabels(PlanState& state) {
  state.tables.sets->labelled = state.wanted;
  for (const HintLabel& label : state.hints.labels) {
    state.tables.names.emplace_back(label.address, label.name);
    if (!state.Labelable(label.address)) state.tables.equates.emplace_back(label.address, label.name);
  }
  std::sort(state.tables.names.begin(), state.tables.names.end());
  std::sort(state.tables.equates.begin(), state.tables.equates.end());
}

}  // namespace plan
