/*
 * Looks up immediates, references and comments by binary search in sorted vectors, and gives the
 * wording for each kind of reference. The searches work only once the vectors are in order:
 * immediates by segment and instruction, references by target, comments by segment and address.
 */
#include "trace/PlanTables.h"

#include <algorithm>

namespace trace {

// Several halves may share an instruction, and the first in order is returned. As TraceMoments
// sorts them, that is a low half before a high one, then the lowest target.
std::optional<ImmediateHalf> PlanTables::ImmediateAt(std::size_t segment, uint16_t address) const {
  if (immediates.empty()) return std::nullopt;
  const auto at = std::lower_bound(immediates.begin(), immediates.end(), std::pair<uint64_t, uint16_t>(segment, address),
                                   [](const ImmediateHalf& half, const std::pair<uint64_t, uint16_t>& w) {
                                     return std::pair<uint64_t, uint16_t>(half.segment, half.instruction) < w;
                                   });
  if (at == immediates.end() || at->segment != segment || at->instruction != address) return std::nullopt;
  return *at;
}

// The span points into the references, so changing that vector may invalidate it. With no match it
// is empty.
std::span<const CrossReference> PlanTables::ReferencesTo(uint16_t address) const {
  const auto first = std::lower_bound(references.begin(), references.end(), address,
                                      [](const CrossReference& r, uint16_t wanted) { return r.target < wanted; });
  auto last = first;
  while (last != references.end() && last->target == address) ++last;
  return {first, last};
}

// Both bounds are inclusive: with comments at $2000, $2003 and $2005, asking for $2001 to $2004
// gives just the one at $2003.
std::span<const PlanComment> PlanTables::CommentsIn(std::size_t segment, uint16_t first, uint16_t last) const {
  if (comments.empty()) return {};
  const auto key = [](const PlanComment& c) { return std::pair<uint64_t, uint16_t>(c.segment, c.address); };
  const auto from = std::lower_bound(comments.begin(), comments.end(), std::pair<uint64_t, uint16_t>(segment, first),
                                     [&](const PlanComment& c, const auto& w) { return key(c) < w; });
  auto to = from;
  while (to != comments.end() && to->segment == segment && to->address <= last) ++to;
  return {from, to};
}

std::string_view ReferencePhrase(ReferenceKind kind) {
  switch (kind) {
    case ReferenceKind::Call: return "called from";
    case ReferenceKind::Jump: return "jumped to from";
    case ReferenceKind::Branch: return "branched to from";
    case ReferenceKind::Read: return "read by";
    case ReferenceKind::Write: return "written by";
    case ReferenceKind::Address: return "address built by";
    case ReferenceKind::Pointer: return "pointer in";
  }
  // Reached only by a value outside the listed kinds, which gets an empty phrase.
  return {};
}

}  // namespace trace
