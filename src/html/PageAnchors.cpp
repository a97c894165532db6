#include "html/PageAnchors.h"

#include <algorithm>
#include <numeric>

#include "html/ListedLines.h"
#include "text/Hex.h"

namespace html {

namespace {

// A letter, then the digits of the address.
std::string AddressId(char lead, uint16_t address) {
  std::string id(1, lead);
  id += text::Hex(address, 4);
  return id;
}

}  // namespace

std::string RowId(std::size_t segment, uint16_t address) {
  std::string id(1, 'r');
  id += std::to_string(segment);
  id += '-';
  id += text::Hex(address, 4);
  return id;
}
std::string LabelId(uint16_t address) { return AddressId('l', address); }
std::string LabelEntryId(uint16_t address) { return AddressId('x', address); }
std::string SegmentId(std::size_t segment) {
  std::string id(1, 's');
  id += std::to_string(segment);
  return id;
}

PageAnchors::PageAnchors(const plan::ListingPlan& plan, std::span<const xex::Segment> segments,
                         std::span<const ListedRange> ranges, std::span<const uint8_t> file)
    : segments(segments), rows(segments.size()), lasts(segments.size()), labelSegments(0x10000, 0) {
  for (const ListedRange& range : ranges) {
    ForEachLine(plan, segments, range, file, [&](uint16_t address, std::span<const uint8_t> bytes) {
      rows[range.segment].push_back(address);
      lasts[range.segment].push_back(static_cast<uint16_t>(address + bytes.size() - 1));
      const auto define = [&](uint16_t label) {
        if (labels.test(label)) return;
        labels.set(label);
        labelSegments[label] = static_cast<uint32_t>(range.segment);
      };
      if (plan.DefinesLabelAt(range.segment, address)) define(address);
      for (const plan::RelativeLabel& relative : plan.RelativeLabelsAfter(range.segment, address))
        define(relative.address);
    });
  }
  // A segment's pieces come in load order, which puts the bytes after INITAD
  // first: the lines are sorted by address for the search.
  for (std::size_t s = 0; s < rows.size(); ++s) {
    if (std::is_sorted(rows[s].begin(), rows[s].end())) continue;
    std::vector<std::size_t> order(rows[s].size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return rows[s][a] < rows[s][b]; });
    std::vector<uint16_t> starts, ends;
    for (std::size_t i : order) {
      starts.push_back(rows[s][i]);
      ends.push_back(lasts[s][i]);
    }
    rows[s] = std::move(starts);
    lasts[s] = std::move(ends);
  }
}

std::optional<std::string> PageAnchors::RowHolding(std::size_t segment, uint16_t address) const {
  if (segment >= rows.size()) return std::nullopt;
  const std::vector<uint16_t>& starts = rows[segment];
  const auto after = std::upper_bound(starts.begin(), starts.end(), address);
  if (after == starts.begin()) return std::nullopt;
  const std::size_t index = static_cast<std::size_t>(after - starts.begin()) - 1;
  if (lasts[segment][index] < address) return std::nullopt;
  return RowId(segment, starts[index]);
}

std::optional<std::string> PageAnchors::RowLoadedAt(uint16_t address, std::size_t upTo) const {
  for (std::size_t s = std::min(upTo + 1, segments.size()); s-- > 0;) {
    if (segments[s].IsPadding() || !segments[s].Holds(address)) continue;
    return RowHolding(s, address);
  }
  return std::nullopt;
}

}  // namespace html
