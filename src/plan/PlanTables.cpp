/*
 * Looks up rows of the finished plan by binary search, which finds them only while each vector
 * keeps the sort order its field states. Single rows come back as copies; references and comments
 * come back as spans into the tables, valid until those vectors change.
 */
#include "plan/PlanTables.h"

#include <algorithm>

namespace plan {

namespace {

// The row at segment and address of rows sorted by segment and of(row).
template <typename Row, typename Address>
std::optional<Row> RowAt(const std::vector<Row>& rows, std::size_t segment, uint16_t address, Address of) {
  if (rows.empty()) return std::nullopt;
  const auto key = [&](const Row& row) { return std::pair<uint64_t, uint16_t>(row.segment, of(row)); };
  const std::pair<uint64_t, uint16_t> wanted(segment, address);
  const auto at = std::lower_bound(rows.begin(), rows.end(), wanted,
                                   [&](const Row& row, const std::pair<uint64_t, uint16_t>& w) { return key(row) < w; });
  // lower_bound stops at the first row not below the key, which may belong to another address or
  // segment, so equality is checked too.
  if (at == rows.end() || key(*at) != wanted) return std::nullopt;
  return *at;
}

}  // namespace

std::optional<ImmediateHalf> PlanTables::ImmediateAt(std::size_t segment, uint16_t address) const {
  // The set knows addresses but not segments: it spares most searches, while a hit still needs the
  // row of this very segment.
  if (!sets || !sets->immediateInstructions.Test(address)) return std::nullopt;
  return RowAt(immediates, segment, address, [](const ImmediateHalf& half) { return half.instruction; });
}

std::optional<TableHalf> PlanTables::TableHalfAt(std::size_t segment, uint16_t address) const {
  return RowAt(tableHalves, segment, address, [](const TableHalf& half) { return half.address; });
}

std::span<const CrossReference> PlanTables::ReferencesTo(uint16_t address) const {
  const auto first = std::lower_bound(references.begin(), references.end(), address,
                                      [](const CrossReference& r, uint16_t wanted) { return r.target < wanted; });
  // Rows of one target lie together, so the walk ends at the first other target; an unused label
  // gives an empty span.
  auto last = first;
  while (last != references.end() && last->target == address) ++last;
  return {first, last};
}

std::span<const PlanComment> PlanTables::CommentsIn(std::size_t segment, uint16_t first, uint16_t last) const {
  if (comments.empty()) return {};
  const auto key = [](const PlanComment& c) { return std::pair<uint64_t, uint16_t>(c.segment, c.address); };
  const auto from = std::lower_bound(comments.begin(), comments.end(), std::pair<uint64_t, uint16_t>(segment, first),
                                     [&](const PlanComment& c, const auto& w) { return key(c) < w; });
  auto to = from;
  while (to != comments.end() && to->segment == segment && to->address <= last) ++to;
  return {from, to};
}

}  // namespace plan
