/*
 * Builds the plan of a listing and answers the printer's questions about its names, labels and
 * split instructions. The build runs its stages over one shared PlanState, each reading what
 * earlier ones left there, and moves the finished tables into the plan at the end. The look-ups
 * then search those tables by halves, so the tables must stay sorted by address, or by segment
 * first where a segment is part of the key; one out of order would give wrong answers without an
 * error. Names for an operand, a line or the run address choose between an address's label and its
 * second label.
 */
#include "plan/ListingPlan.h"

#include <algorithm>
#include <utility>

#include "plan/ByteClassification.h"
#include "plan/FoundHints.h"
#include "plan/LabelNaming.h"
#include "plan/LabelPlacement.h"
#include "plan/LineStarts.h"
#include "plan/MomentTraces.h"
#include "plan/PlanHints.h"
#include "plan/PlanState.h"

namespace plan {

std::string_view ListingPlan::LabelName(uint16_t address, GeneratedName& buffer) const {
  const auto& names = tables.names;
  const auto named = std::lower_bound(names.begin(), names.end(), address,
                                      [](const auto& name, uint16_t wanted) { return name.first < wanted; });
  if (named != names.end() && named->first == address) return named->second;
  // Without a hints name the view points into the caller's buffer, so a second call with the same
  // buffer changes the first result. It leaves out the buffer's last element.
  buffer = GeneratedLabel(address);
  return std::string_view(buffer.data(), buffer.size() - 1);
}

const char* ListingPlan::EquateName(uint16_t address) const {
  const auto& equates = tables.equates;
  if (equates.empty()) return nullptr;
  const auto named = std::lower_bound(equates.begin(), equates.end(), address,
                                      [](const auto& equate, uint16_t wanted) { return equate.first < wanted; });
  return named != equates.end() && named->first == address ? named->second.c_str() : nullptr;
}

std::string_view ListingPlan::EquateAtariNames(uint16_t address) const {
  const auto& names = tables.equateAtariNames;
  const auto named = std::lower_bound(names.begin(), names.end(), address,
                                      [](const auto& name, uint16_t wanted) { return name.first < wanted; });
  return named != names.end() && named->first == address ? std::string_view(named->second) : std::string_view();
}

// False too for a label that PlaceLabels found no line for: it has no entry in homes, and is
// defined through RelativeLabelsOfLine instead.
bool ListingPlan::HomeOfLabelIs(std::size_t segment, uint16_t address) const {
  const auto& homes = tables.homes;
  const auto home = std::lower_bound(homes.begin(), homes.end(), address,
                                     [](const auto& h, uint16_t wanted) { return h.first < wanted; });
  return home != homes.end() && home->first == address && home->second == segment;
}

std::string_view ListingPlan::SecondName(uint16_t address) const {
  const auto& names = tables.secondNames;
  const auto named = std::lower_bound(names.begin(), names.end(), address,
                                      [](const auto& name, uint16_t wanted) { return name.first < wanted; });
  return named != names.end() && named->first == address ? std::string_view(named->second) : std::string_view();
}

const SecondHome* ListingPlan::SecondHomeOf(uint16_t address) const {
  const auto& homes = tables.secondHomes;
  const auto home = std::lower_bound(homes.begin(), homes.end(), address,
                                     [](const SecondHome& h, uint16_t wanted) { return h.address < wanted; });
  // PlaceLabels makes second homes whether or not the hints name them. One without a name counts
  // as none here, so that callers fall back to the ordinary label.
  return home != homes.end() && home->address == address && !SecondName(address).empty() ? &*home : nullptr;
}

std::string_view ListingPlan::FindSecondLabel(std::size_t segment, uint16_t address) const {
  const SecondHome* home = SecondHomeOf(address);
  return home != nullptr && home->segment == segment ? SecondName(address) : std::string_view();
}

std::span<const CrossReference> ListingPlan::SecondReferencesTo(uint16_t address) const {
  const auto& references = tables.secondReferences;
  const auto first = std::lower_bound(references.begin(), references.end(), address,
                                      [](const CrossReference& r, uint16_t wanted) { return r.target < wanted; });
  auto last = first;
  while (last != references.end() && last->target == address) ++last;
  return {first, last};
}

std::string_view ListingPlan::RunName(uint16_t address, GeneratedName& buffer) const {
  const SecondHome* home = SecondHomeOf(address);
  // atEnd was set where the final owner of the address is the second label's segment.
  return home != nullptr && home->atEnd ? SecondName(address) : LabelName(address, buffer);
}

// The users are pairs of segment and instruction address, without the target, so target must be
// the one that this instruction's operand names.
bool ListingPlan::NamesSecondLabel(std::size_t segment, uint16_t from, uint16_t target) const {
  const auto& users = tables.secondUsers;
  return !users.empty() && std::binary_search(users.begin(), users.end(), std::pair(static_cast<uint32_t>(segment), from)) &&
         !SecondName(target).empty();
}

std::string_view ListingPlan::OperandName(std::size_t segment, uint16_t from, uint16_t target,
                                          GeneratedName& buffer) const {
  return NamesSecondLabel(segment, from, target) ? SecondName(target) : LabelName(target, buffer);
}

// PlaceLabels sorts by segment, line and address, so the labels of one line lie side by side, in
// address order.
std::span<const RelativeLabel> ListingPlan::RelativeLabelsOfLine(std::size_t segment, uint16_t address) const {
  const auto& relative = tables.relative;
  const auto key = [](const RelativeLabel& r) { return std::pair<uint64_t, uint16_t>(r.segment, r.line); };
  const std::pair<uint64_t, uint16_t> wanted(segment, address);
  const auto first = std::lower_bound(relative.begin(), relative.end(), wanted,
                                      [&](const RelativeLabel& r, const auto& w) { return key(r) < w; });
  auto last = first;
  while (last != relative.end() && key(*last) == wanted) ++last;
  return {first, last};
}

// With an opcode at the end of segment 2 and its last bytes in segment 3, the entry is kept under
// 2: the opcode's address finds it as head, and the first address of segment 3 finds it as tail.
const SplitInstruction* ListingPlan::FindSplit(std::size_t segment, uint16_t address) const {
  const auto& splits = tables.splits;
  const auto of = [&](std::size_t s) {
    return std::lower_bound(splits.begin(), splits.end(), s,
                            [](const SplitInstruction& split, std::size_t wanted) { return split.segment < wanted; });
  };
  const auto head = of(segment);
  if (head != splits.end() && head->segment == segment && head->address == address) return &*head;
  // Segment 0 has none before it, and segment - 1 would wrap.
  if (segment == 0 || address != tables.segments[segment].first) return nullptr;
  const auto tail = of(segment - 1);
  return tail != splits.end() && tail->segment == segment - 1 ? &*tail : nullptr;
}

int BuildListingPlan(std::span<const uint8_t> file, const Hints& hints, bool summarize, ListingPlan& plan,
                     HintError& error) {
  // Cleared first, so that a failed build leaves an empty plan, not an earlier one.
  plan = ListingPlan{};
  PlanState state(file, hints);
  if (!CheckHints(state, error)) return 0;
  ForceHints(state);
  TraceMoments(state);
  ClassifyBytes(state);
  // PlaceLabels walks back from an address to the nearest line start, so the starts must be set by
  // then.
  SetLineStarts(state);
  PlaceLabels(state);
  if (!CheckSecondNames(state, error)) return 0;
  NameLabels(state);
  FindCrossReferences(state);
  SeparateSecondUses(state);
  // Stored before Take, which moves the tables out of the state.
  if (summarize) state.tables.found = SummarizeFound(state);
  plan.Take(std::move(state.tables));
  return 1;
}

}  // namespace plan
