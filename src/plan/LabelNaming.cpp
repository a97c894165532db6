/*
 * Settles which name each address gets in the listing's tables and which references go to an
 * address's second label. NameLabels fills the name and equate tables from the hints, from the
 * entries of code that runs elsewhere and from the second homes. SeparateSecondUses needs the
 * second names it leaves there, so it must run after it. CheckSecondNames reads only the hints and
 * the second homes, and refuses a second item for an address that has no second home.
 */
#include "plan/LabelNaming.h"

#include <algorithm>
#include <string>

#include "text/Hex.h"

namespace plan {

void NameLabels(PlanState& state) {
  state.tables.sets->labelled = state.wanted;
  for (const HintLabel& label : state.hints.labels) {
    // Second items are left for the loop over secondHomes, so names gets one entry for an address.
    if (label.second) continue;
    state.tables.names.emplace_back(label.address, label.name);
    if (state.Labelable(label.address)) continue;
    state.tables.equates.emplace_back(label.address, label.name);
    if (!label.atari.empty()) state.tables.equateAtariNames.emplace_back(label.address, label.atari);
  }
  // The entries of code that runs where nothing is listed are equates of
  // their own names, for the jumps and calls there.
  for (const CodeElsewhere& elsewhere : state.elsewhere) {
    for (const uint16_t entry : elsewhere.code.entries) {
      // Looks through the equates from the start, as they are sorted only at the end. Since new
      // ones are appended to the same vector, an entry shared by two pieces of code gets one
      // equate.
      const auto named = [entry](const auto& equate) { return equate.first == entry; };
      if (state.Labelable(entry) || std::any_of(state.tables.equates.begin(), state.tables.equates.end(), named))
        continue;
      const GeneratedName name = GeneratedLabel(entry);
      state.tables.equates.emplace_back(entry, std::string(name.data(), name.size() - 1));
    }
  }
  // A second label has the name of the hints' second item for its address,
  // else L2000_2, unless the hints give that name to another.
  for (const SecondHome& home : state.tables.secondHomes) {
    const uint16_t address = home.address;
    const auto given = std::find_if(state.hints.labels.begin(), state.hints.labels.end(),
                                    [&](const HintLabel& label) { return label.second && label.address == address; });
    if (given != state.hints.labels.end()) {
      state.tables.secondNames.emplace_back(address, given->name);
      continue;
    }
    const GeneratedName generated = GeneratedLabel(address);
    std::string name = std::string(generated.data(), generated.size() - 1) + "_2";
    const auto taken = [&](const HintLabel& label) { return SameNameIgnoringCase(label.name, name); };
    // If a hint has taken the name, in any case of letters, the address gets no second name, and
    // SeparateSecondUses leaves its references with the first label.
    if (std::none_of(state.hints.labels.begin(), state.hints.labels.end(), taken))
      state.tables.secondNames.emplace_back(address, std::move(name));
  }
  std::sort(state.tables.names.begin(), state.tables.names.end());
  std::sort(state.tables.equates.begin(), state.tables.equates.end());
  std::sort(state.tables.equateAtariNames.begin(), state.tables.equateAtariNames.end());
}

int CheckSecondNames(const PlanState& state, HintError& error) {
  const std::vector<HintLabel>& labels = state.hints.labels;
  const std::vector<SecondHome>& homes = state.tables.secondHomes;
  for (const HintLabel& label : labels) {
    // The binary search needs homes in address order.
    const auto home = std::lower_bound(homes.begin(), homes.end(), label.address,
                                       [](const SecondHome& h, uint16_t wanted) { return h.address < wanted; });
    if (!label.second || (home != homes.end() && home->address == label.address)) continue;
    // The items are in the file's order: the first for the address is before.
    const auto first = std::find_if(labels.begin(), labels.end(),
                                    [&](const HintLabel& other) { return other.address == label.address; });
    error = {label.line, "a second label for " + text::Hex(label.address, 4) + ", after the one of line " +
                             std::to_string(first->line)};
    return 0;
  }
  return 1;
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
  // Both parts keep the order of the references. One moves only if its target has a second name
  // and its pair of segment and address is among secondUsers, which must be sorted for the search.
  for (const CrossReference& reference : tables.references)
    (second(reference) ? tables.secondReferences : first).push_back(reference);
  tables.references = std::move(first);
}

}  // namespace plan
