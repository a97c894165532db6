/*
 * Writes the address space as one SVG string, laying shapes down in paint order: page cells, final
 * bytes, hatch, segment bars, then markers. Later shapes cover earlier ones, so the order of the
 * passes decides what stays visible and clickable. An address becomes a position through CellX and
 * CellY for its page, plus half a unit for each byte into the page. Boxes therefore have to end at
 * page borders, and each pass splits its runs there. Owners and load counts come from the caller's
 * FinalMemory, while links come from PageAnchors or from rows the caller has already looked up.
 */
#include "html/MemoryMap.h"

#include <algorithm>
#include <array>
#include <vector>

#include "html/HtmlText.h"
#include "text/Hex.h"
#include "xex/AtariFacts.h"

namespace html {

namespace {

// The grid: 16 pages a row, each cell 128 units wide (two bytes a unit),
// after room for the rows' addresses ("$F000" in the map's 22 unit font).
constexpr int marginLeft = 76;
// The SVG is 76 + 16 * 132 = 2188 units wide and 4 + 16 * 32 = 516 high.
constexpr int marginTop = 4;
constexpr int cellWidth = 128;
constexpr int cellGap = 4;
constexpr int cellHeight = 24;
// The bar's strip is part of the row height, so segment bars lie between a cell and the gap below
// it and cover neither.
constexpr int barHeight = 4;
constexpr int rowHeight = cellHeight + barHeight + cellGap;

// Both ends are inclusive; className goes to the style sheet and text into the cell's title.
struct Area {
  uint16_t first;
  uint16_t last;
  std::string_view className;
  std::string_view text;
};

constexpr xex::MemoryArea basic = xex::AreaOf(xex::MemoryAreaId::Basic);
constexpr xex::MemoryArea osRomLow = xex::AreaOf(xex::MemoryAreaId::OsRomLow);
constexpr xex::MemoryArea osRomHigh = xex::AreaOf(xex::MemoryAreaId::OsRomHigh);

// What the machine has at each address, whatever loads there: the areas of
// the Atari's memory map, in address order and one after the other.
constexpr std::array<Area, 5> areas{{
    {0x0000, static_cast<uint16_t>(basic.first - 1), "ram", "RAM"},
    {basic.first, basic.last, "basic", "BASIC cartridge area"},
    {osRomLow.first, osRomLow.last, "rom", "OS ROM (XL/XE)"},
    {xex::hardwareFirst, xex::hardwareLast, "hw", "hardware registers"},
    {osRomHigh.first, osRomHigh.last, "rom", "floating point and OS ROM"},
}};
// AreaOf compares with last alone, so a gap or an overlap in the table would give addresses to the
// wrong area; the build stops instead.
static_assert(areas[1].first == areas[0].last + 1 && areas[2].first == areas[1].last + 1 &&
              areas[3].first == areas[2].last + 1 && areas[4].first == areas[3].last + 1 && areas[4].last == 0xFFFF);

// The first area that ends at or after the address holds it, as the table is in address order. The
// last one ends at $FFFF, so the loop finds an area for every address.
const Area& AreaOf(uint16_t address) {
  for (const Area& area : areas) {
    if (address <= area.last) return area;
  }
  return areas.back();
}

// Page $D2 is column 2 of row 13: x = 76 + 2 * 132 = 340 and y = 4 + 13 * 32 = 420.
int CellX(uint32_t page) { return marginLeft + static_cast<int>(page % 16) * (cellWidth + cellGap); }
int CellY(uint32_t page) { return marginTop + static_cast<int>(page / 16) * rowHeight; }

// The map's numbers are halves: whole units and two bytes a unit.
void AppendNumber(std::string& out, double value) {
  // Doubling makes the value a whole number, so no float formatting is needed: 76.5 gives 153
  // halves, written as 76 and ".5". The value must not be negative, as the cast is to an unsigned
  // type.
  const auto halves = static_cast<uint32_t>(value * 2);
  out += std::to_string(halves / 2);
  if (halves % 2 != 0) out += ".5";
}

// x, y, width and height of the bytes first..last of one page.
void AppendBox(std::string& out, uint32_t first, uint32_t last, int y, int height) {
  // Both addresses must lie in one page, since x comes from first alone. For $2001..$2004, x is 76
  // + 0.5 = 76.5 and the width 4 / 2 = 2. The leading space lets the text follow a class attribute
  // directly.
  out += " x=\"";
  AppendNumber(out, CellX(first >> 8) + (first & 0xFF) / 2.0);
  out += "\" y=\"";
  AppendNumber(out, y);
  out += "\" width=\"";
  AppendNumber(out, (last - first + 1) / 2.0);
  out += "\" height=\"";
  AppendNumber(out, height);
  out += '"';
}

// last is inclusive, and a single byte shows as one address instead of a range.
std::string Range(uint32_t first, uint32_t last) {
  return first == last ? text::Hex(first, 4) : text::Hex(first, 4) + "-" + text::Hex(last, 4);
}

// A shape with its title, in a link when there is a place to go.
void AppendShape(std::string& out, const std::optional<std::string>& target, std::string_view shape,
                 std::string_view className, const std::string& attributes, const std::string& title) {
  // target is a bare id without the '#'. The shape, class and attributes go out as they are, so
  // they must be valid markup already; the title alone is escaped.
  if (target) out += "<a href=\"#" + *target + "\">";
  out += '<';
  out += shape;
  out += " class=\"";
  out += className;
  out += '"';
  out += attributes;
  out += "><title>";
  AppendText(out, title);
  out += "</title></";
  out += shape;
  out += '>';
  if (target) out += "</a>";
  out += '\n';
}

MapClass ClassOf(const plan::ListingPlan& plan, std::size_t segment, uint16_t address) {
  // The hardware test comes before the role, so bytes loaded there count as stores whatever the
  // plan takes them for. Words and split tables fall through to Data.
  if (address >= xex::hardwareFirst && address <= xex::hardwareLast) return MapClass::Hardware;
  switch (plan.RoleAt(segment, address)) {
    case plan::ByteRole::Instruction:
    case plan::ByteRole::Operand: return MapClass::Code;
    case plan::ByteRole::Text:
    case plan::ByteRole::Screen: return MapClass::Text;
    default: break;
  }
  return MapClass::Data;
}

std::string_view MapClassText(MapClass kind) {
  switch (kind) {
    case MapClass::Code: return "code";
    case MapClass::Data: return "data";
    case MapClass::Text: return "text";
    case MapClass::Overlap: return "loaded more than once";
    case MapClass::Hardware: return "stored into the hardware registers";
  }
  return {};
}

// The hatch of bytes loaded more than once: red stripes, the colour below
// showing between them.
constexpr std::string_view reloadPattern =
    "<defs><pattern id=\"reload\" width=\"8\" height=\"8\" patternUnits=\"userSpaceOnUse\" "
    "patternTransform=\"rotate(45)\"><rect width=\"3\" height=\"8\" fill=\"#d03030\"/></pattern></defs>\n";

void AppendMarker(std::string& out, uint16_t address, std::string_view className, const std::string& title,
                  const std::optional<std::string>& target) {
  std::string attributes = " cx=\"";
  // The centre sits at the address's own byte across the cell and at half the cell's height.
  AppendNumber(attributes, CellX(address >> 8) + (address & 0xFF) / 2.0);
  attributes += "\" cy=\"";
  AppendNumber(attributes, CellY(address >> 8) + cellHeight / 2.0);
  attributes += "\" r=\"5\"";
  AppendShape(out, target, "circle", className, attributes, title);
}

}  // namespace

// These names are classes of the page's style, so a change here has to be made in the style as
// well.
std::string_view MapClassName(MapClass kind) {
  switch (kind) {
    case MapClass::Code: return "code";
    case MapClass::Data: return "data";
    case MapClass::Text: return "text";
    case MapClass::Overlap: return "over";
    case MapClass::Hardware: return "store";
  }
  return {};
}

void AppendMemoryMap(std::string& out, const plan::ListingPlan& plan, std::span<const xex::Segment> segments,
                     const xex::LoadSummary& summary, const PageAnchors& anchors, const FinalMemory& memory,
                     std::span<const std::optional<std::string>> initRows) {
  // Both are indexed by address over all 64 KiB; a negative owner means that no segment loads the
  // byte.
  const std::vector<int32_t>& owner = memory.owner;
  const std::vector<uint8_t>& loads = memory.loads;
  const int width = marginLeft + 16 * (cellWidth + cellGap);
  const int height = marginTop + 16 * rowHeight;
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + std::to_string(width) + ' ' +
         std::to_string(height) + "\" role=\"img\" aria-label=\"Memory map\">\n" + std::string(reloadPattern);
  for (uint32_t row = 0; row < 16; ++row) {
    out += "<text x=\"0\" y=\"" + std::to_string(CellY(row * 16) + 16) + "\">$" + text::Hex(row << 12, 4) +
           "</text>\n";
  }
  for (uint32_t page = 0; page < 256; ++page) {
    // The page's first address decides the shade of the whole cell.
    const Area& area = AreaOf(static_cast<uint16_t>(page << 8));
    std::string attributes;
    AppendBox(attributes, page << 8, (page << 8) | 0xFF, CellY(page), cellHeight);
    AppendShape(out, std::nullopt, "rect", area.className, attributes,
                "page $" + text::Hex(page, 2) + ": " + Range(page << 8, (page << 8) | 0xFF) + ", " +
                    std::string(area.text));
  }
  // Runs of one class, one segment and loaded once or more within a page:
  // what the memory holds at the end.
  for (uint32_t at = 0; at < 0x10000;) {
    // Bytes that nothing loads leave the cell's shade showing.
    if (owner[at] < 0) {
      ++at;
      continue;
    }
    const auto segment = static_cast<std::size_t>(owner[at]);
    const MapClass kind = ClassOf(plan, segment, static_cast<uint16_t>(at));
    const bool reloaded = loads[at] > 1;
    uint32_t end = at + 1;
    // A run also ends at a page border, because a box fits one cell: $20F0..$2110 becomes
    // $20F0..$20FF and $2100..$2110. The owner is compared before ClassOf, so the role is asked of
    // the segment that owns the byte.
    while (end < 0x10000 && (end & 0xFF) != 0 && owner[end] == owner[at] && (loads[end] > 1) == reloaded &&
           ClassOf(plan, segment, static_cast<uint16_t>(end)) == kind)
      ++end;
    std::string attributes;
    AppendBox(attributes, at, end - 1, CellY(at >> 8), cellHeight);
    std::string title =
        Range(at, end - 1) + ": " + std::string(MapClassText(kind)) + ", segment " + std::to_string(segment);
    if (reloaded) title += ", over bytes loaded before";
    // The link goes to the line holding the run's first byte, which may start before the run does.
    AppendShape(out, anchors.RowHolding(segment, static_cast<uint16_t>(at)), "rect", MapClassName(kind), attributes,
                title);
    at = end;
  }
  // The bytes loaded more than once, hatched over what they hold at the end;
  // the hatch lets the pointer through to the shapes below.
  for (uint32_t at = 0; at < 0x10000;) {
    if (loads[at] < 2) {
      ++at;
      continue;
    }
    // Owner and class play no part here, so one hatch can span several of the runs drawn above.
    uint32_t end = at + 1;
    while (end < 0x10000 && (end & 0xFF) != 0 && loads[end] > 1) ++end;
    out += "<rect class=\"";
    out += MapClassName(MapClass::Overlap);
    out += '"';
    AppendBox(out, at, end - 1, CellY(at >> 8), cellHeight);
    out += "/>\n";
    at = end;
  }
  // The segments in load order, a bar under each page they load into.
  for (std::size_t s = 0; s < std::min(segments.size(), segmentRowsMost); ++s) {
    const xex::Segment& segment = segments[s];
    if (segment.IsPadding()) continue;
    const std::string title = "segment " + std::to_string(s) + " [" + text::Hex(segment.offset, 4) +
                              "]: " + Range(segment.first, segment.last);
    // A 32 bit page lets the loop end after page $FF, where an 8 bit one would wrap to 0.
    for (uint32_t page = segment.first >> 8; page <= static_cast<uint32_t>(segment.last >> 8); ++page) {
      // The segment is clipped to the page: $20F0..$2110 draws $20F0..$20FF under page $20 and
      // $2100..$2110 under page $21.
      const uint32_t first = std::max<uint32_t>(segment.first, page << 8);
      const uint32_t last = std::min<uint32_t>(segment.last, (page << 8) | 0xFF);
      std::string attributes;
      AppendBox(attributes, first, last, CellY(page) + cellHeight, barHeight);
      AppendShape(out, SegmentId(s), "rect", "seg", attributes, title);
    }
  }
  // initRows runs parallel to initCalls and needs an entry for each call, empty where there is no
  // line to link to.
  for (std::size_t i = 0; i < summary.initCalls.size(); ++i) {
    const xex::InitCall& call = summary.initCalls[i];
    AppendMarker(out, call.address, "init", "init call " + std::to_string(i + 1) + ": " + text::Hex(call.address, 4),
                 initRows[i]);
  }
  if (summary.runAddress) {
    // The run address is looked up in the segment that owns it at the end of loading; the owner is
    // tested first, as a negative one is no index.
    AppendMarker(out, *summary.runAddress, "run", "run address: " + text::Hex(*summary.runAddress, 4),
                 owner[*summary.runAddress] >= 0
                     ? anchors.RowHolding(static_cast<std::size_t>(owner[*summary.runAddress]), *summary.runAddress)
                     : std::nullopt);
  }
  out += "</svg>\n";
}

}  // namespace html
