#pragma once
// The memory map of the page: an SVG of the 64 KiB address space, a cell for
// each of its 256 pages, shaded for what the machine has there (RAM, the
// BASIC cartridge, the OS ROM, the hardware registers), with what the file
// loads drawn over it: code, data and text of the segment that loads each
// byte last, a hatch over bytes loaded more than once, and under each cell a
// bar for every segment that loads into the page. The init calls and the run
// address are marked. Every shape but the hatch, which the pointer passes
// through, has a title and, where the listing holds the bytes, a link to its
// line.

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "html/FinalMemory.h"
#include "html/PageAnchors.h"
#include "plan/ListingPlan.h"
#include "xex/LoadScan.h"
#include "xex/LoadSummary.h"

namespace html {

// What a region of the map is, one class of the page's style each.
enum class MapClass : uint8_t { Code, Data, Text, Overlap, Hardware };  // Overlap: the hatch

std::string_view MapClassName(MapClass kind);

// The page's table of segments and the map's bars show the first
// segmentRowsMost segments, so that a file of millions of them keeps a page
// of a reasonable size; the listing has every segment.
inline constexpr std::size_t segmentRowsMost = 10000;

void AppendMemoryMap(std::string& out, const plan::ListingPlan& plan, std::span<const xex::Segment> segments,
                     const xex::LoadSummary& summary, const PageAnchors& anchors, const FinalMemory& memory,
                     std::span<const std::optional<std::string>> initRows);

}  // namespace html
