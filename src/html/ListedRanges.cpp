/*
 * Cuts each segment into pieces with CutSegment and keeps their order, dropping a piece only when
 * it lies wholly from runVector to vectorsLast; one that reaches outside stays whole, vectors
 * included.
 */
#include "html/ListedRanges.h"

#include "repair/RepairPlan.h"
#include "xex/AtariFacts.h"

namespace html {

std::vector<ListedRange> ListedRanges(std::span<const xex::Segment> segments) {
  std::vector<ListedRange> ranges;
  for (std::size_t s = 0; s < segments.size(); ++s) {
    const repair::SegmentPieces cut = repair::CutSegment(segments[s]);
    for (uint8_t number = 0; number < cut.count; ++number) {
      const repair::Piece& piece = cut.pieces[number];
      const bool onlyVectors = piece.first >= xex::runVector && piece.last <= xex::vectorsLast;
      if (!onlyVectors) ranges.push_back({s, piece.first, piece.last});
    }
  }
  return ranges;
}

}  // namespace html
