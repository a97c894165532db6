#pragma once
// The anchors of the page's listing: one for every listed line, one for every
// label where the listing defines it. Links are made only to anchors that the
// page holds.

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "html/ListedRanges.h"
#include "plan/ListingPlan.h"
#include "xex/LoadScan.h"

namespace html {

// "r3-2000": the line at $2000 of segment 3.
std::string RowId(std::size_t segment, uint16_t address);
// "l2000": the label of $2000.
std::string LabelId(uint16_t address);
// "x2000": the label's entry in the table of labels.
std::string LabelEntryId(uint16_t address);
// "s3": the listing of segment 3.
std::string SegmentId(std::size_t segment);

class PageAnchors {
 public:
  PageAnchors(const plan::ListingPlan& plan, std::span<const xex::Segment> segments,
              std::span<const ListedRange> ranges, std::span<const uint8_t> file);

  // The id of the line of segment that holds address, when one is listed.
  std::optional<std::string> RowHolding(std::size_t segment, uint16_t address) const;
  bool LabelDefined(uint16_t address) const { return labels.test(address); }
  // The segment whose listing defines the label.
  std::size_t LabelSegment(uint16_t address) const { return labelSegments[address]; }
  bool SegmentListed(std::size_t segment) const { return firstLine[segment + 1] > firstLine[segment]; }

 private:
  std::span<const xex::Segment> segments;
  // The listed lines of segment s are firstLine[s] up to firstLine[s + 1]
  // in starts and lasts, in address order: one array for the lines of all
  // segments, as a file of millions of one-byte segments has them.
  std::vector<std::size_t> firstLine;
  std::vector<uint16_t> starts;  // the address of each line
  std::vector<uint16_t> lasts;   // the last byte of each line
  std::bitset<0x10000> labels;
  std::vector<uint32_t> labelSegments;
};

}  // namespace html
