/*
 * Publishes the wanted addresses as labels and sorts the hint names by address, ready for binary
 * search.
 */
#include "trace/LabelNaming.h"

#include <algorithm>

namespace trace {

void NameLabels(PlanState& state) {
  state.tables.labelled = state.wanted;
  for (const HintLabel& label : state.hints.labels) state.tables.names.emplace_back(label.address, label.name);
  std::sort(state.tables.names.begin(), state.tables.names.end());
}

}  // namespace trace
