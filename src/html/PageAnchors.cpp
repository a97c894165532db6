/*
 * Builds the ids that links in the page point to, and finds the listed line that holds an address.
 * The constructor walks the listed ranges once, gathers line starts, line ends and label
 * definitions, and then sorts each segment's lines. RowHolding relies on that sorting for its
 * binary search and on firstLine to keep to one segment's part of the shared arrays.
 */
#include "html/PageAnchors.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <numeric>

#include "html/ListedLines.h"
#include "text/Hex.h"

namespace html {

namespace {

// A letter, then the digits of the address.
std::string AddressId(char lead, uint16_t address) {
  // Exactly one letter and four digits, with no terminating zero, so the length is passed along.
  std::array<char, 5> id{lead};
  text::PutHex4(id.data() + 1, address);
  return std::string(id.data(), id.size());
}

}  // namespace

// Made for every link into the listing: in a buffer, not piece by piece.
std::string RowId(std::size_t segment, uint16_t address) {
  // The longest 64 bit segment number has 20 digits: with the 'r', the dash and four hex digits
  // that makes 26 of the 32 characters.
  std::array<char, 32> id{'r'};
  // The last five characters are held back for the dash and the address.
  char* at = std::to_chars(id.data() + 1, id.data() + id.size() - 5, segment).ptr;
  *at++ = '-';
  at = text::PutHex4(at, address);
  return std::string(id.data(), at);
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
    : segments(segments), firstLine(segments.size() + 1, 0), labelSegments(0x10000, 0) {
  // The ranges come in the order of their segments.
  for (const ListedRange& range : ranges) {
    ForEachLine(plan, segments, range, file, [&](uint16_t address, std::span<const uint8_t> bytes) {
      starts.push_back(address);
      // The end is inclusive: three bytes at $2000 give $2002.
      lasts.push_back(static_cast<uint16_t>(address + bytes.size() - 1));
      const auto define = [&](uint16_t label) {
        // The first definition in listing order wins, so a label that several segments define
        // belongs to the earliest one listed.
        if (labels.test(label)) return;
        labels.set(label);
        labelSegments[label] = static_cast<uint32_t>(range.segment);
      };
      if (plan.DefinesLabelAt(range.segment, address)) define(address);
      for (const plan::RelativeLabel& relative : plan.RelativeLabelsAfter(range.segment, address))
        define(relative.address);
    });
    // A later range of the same segment overwrites this with a larger count, which leaves the end
    // of the segment's last line.
    firstLine[range.segment + 1] = starts.size();
  }
  // Segments without lines still hold 0 and take over the end before them: counts of 2, 0 and 3
  // lines are stored as 0, 2, 0, 5 and become 0, 2, 2, 5.
  for (std::size_t s = 1; s < firstLine.size(); ++s) firstLine[s] = std::max(firstLine[s], firstLine[s - 1]);
  // A segment's pieces come in load order, which puts the bytes after INITAD
  // first: the lines are sorted by address for the search.
  for (std::size_t s = 0; s < segments.size(); ++s) {
    const auto begin = starts.begin() + static_cast<std::ptrdiff_t>(firstLine[s]);
    const auto end = starts.begin() + static_cast<std::ptrdiff_t>(firstLine[s + 1]);
    if (std::is_sorted(begin, end)) continue;
    // order holds indexes into the whole arrays, so that starts and lasts can be rearranged alike.
    std::vector<std::size_t> order(firstLine[s + 1] - firstLine[s]);
    std::iota(order.begin(), order.end(), firstLine[s]);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return starts[a] < starts[b]; });
    // Copies are needed, as writing in place would overwrite entries still to be read.
    std::vector<uint16_t> sortedStarts, sortedLasts;
    for (std::size_t i : order) {
      sortedStarts.push_back(starts[i]);
      sortedLasts.push_back(lasts[i]);
    }
    std::copy(sortedStarts.begin(), sortedStarts.end(), begin);
    std::copy(sortedLasts.begin(), sortedLasts.end(), lasts.begin() + static_cast<std::ptrdiff_t>(firstLine[s]));
  }
}

std::optional<std::string> PageAnchors::RowHolding(std::size_t segment, uint16_t address) const {
  if (segment >= segments.size()) return std::nullopt;
  const auto begin = starts.begin() + static_cast<std::ptrdiff_t>(firstLine[segment]);
  const auto end = starts.begin() + static_cast<std::ptrdiff_t>(firstLine[segment + 1]);
  // The line before the first one that starts past the address is the only candidate. With lines
  // $2000..$2002 and $2003..$2004, $2001 finds $2003 and steps back to $2000.
  const auto after = std::upper_bound(begin, end, address);
  // Nothing starts at or before the address, or the segment has no lines.
  if (after == begin) return std::nullopt;
  const auto index = static_cast<std::size_t>(after - starts.begin()) - 1;
  // The address falls into a gap after the line, such as bytes that are not listed.
  if (lasts[index] < address) return std::nullopt;
  return RowId(segment, starts[index]);
}

}  // namespace html
