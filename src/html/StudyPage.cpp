/*
 * Builds an HTML page about an Atari load file from its analysis, the listing plan and the file's
 * bytes, and hands it to a callback in parts. The writer first works out what the sections share,
 * such as listed ranges, anchors, final memory and study lists, and then appends the sections in
 * page order to one string, which is passed on and emptied as it fills. The sections link to each
 * other through ids, so a link and its target have to form the id in the same way. Once the
 * callback refuses a part, nothing more is handed over and the result is false.
 */
#include "html/StudyPage.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <optional>
#include <vector>

#include "analysis/LoadWarnings.h"
#include "analysis/LoaderVerdicts.h"
#include "digest/Digest.h"
#include "html/FinalMemory.h"
#include "html/HtmlText.h"
#include "html/ListedLines.h"
#include "html/ListedRanges.h"
#include "html/MemoryMap.h"
#include "html/PageAnchors.h"
#include "html/StudyLists.h"
#include "listing/TracedListing.h"
#include "repair/RepairPlan.h"
#include "text/Hex.h"
#include "trace/TextRuns.h"
#include "xex/LoadScan.h"
#include "xex/LoadSummary.h"

namespace html {

namespace {

using text::Hex;

// A code of warning that comes more often than this has one line of them all,
// with the offsets of the first offsetsListed.
constexpr std::size_t groupedAbove = 10;
constexpr std::size_t offsetsListed = 10;

// The class names tie this sheet to the code below: RoleClass gives code, data, text and word,
// LabelLine gives label, Line gives comment and AppendNamed gives sym. A name changed on one side
// only leaves those lines unstyled. The :target rule lights up the line or row that a link has
// just led to.
constexpr std::string_view style = R"(
body{font-family:sans-serif;margin:1em 2em;color:#222;background:#fff}
h1{font-size:1.4em}h2{font-size:1.2em;border-bottom:1px solid #ccc;margin-top:2em}h3{font-size:1em;margin:1.2em 0 .3em}
nav a{margin-right:1em}
table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:.1em .5em;text-align:left;vertical-align:top}
td.n,code,pre{font-family:monospace}
pre{background:#f8f8f4;padding:.5em;overflow-x:auto;margin:0}
pre.listing{white-space:pre-wrap;overflow-wrap:anywhere}
pre a{color:#0645ad;text-decoration:none}pre a:hover{text-decoration:underline}
.comment{color:#2e6b2e}.code{color:#000}.data{color:#555}.text{color:#7a3d00}.word{color:#3b5b00}.label a{color:#8b008b;font-weight:bold}
.sym{border-bottom:1px dotted #888}
:target{background:#ffef9f}
.fault{color:#b00000;font-weight:bold}.remark{color:#8a5a00}
svg{width:100%;max-width:1100px;height:auto;font:22px monospace}
svg .ram{fill:#f2f2f2}svg .basic{fill:#e3ecf8}svg .rom{fill:#eadff2}svg .hw{fill:#f8e0e0}
svg rect.code{fill:#2f6fc0}svg rect.data{fill:#9aa0a6}svg rect.text{fill:#e0a020}svg rect.over{fill:url(#reload);stroke:#d03030;stroke-width:2;pointer-events:none}
svg rect.store{fill:#802060}svg rect.seg{fill:#3a9a50}svg circle.init{fill:#ff8c00;stroke:#000}svg circle.run{fill:#20c020;stroke:#000}
.legend span{display:inline-block;width:1em;height:1em;vertical-align:middle;margin:0 .3em 0 1em;border:1px solid #888}
)";

// The legend of the map: the background of its swatch, what it is.
struct LegendRow {
  // A CSS value that Map puts into a style attribute as it stands, so it may be a gradient as well
  // as a colour, but must hold no double quote.
  std::string_view background;
  std::string_view text;
};

// The colours repeat the svg rules of the style sheet, so a colour changed there has to change
// here too. The hatched row is the exception: the map fills it from an SVG pattern, the swatch
// from a gradient.
constexpr std::array<LegendRow, 12> legend{{
    {"#2f6fc0", "code"},
    {"#9aa0a6", "data"},
    {"#e0a020", "text"},
    {"repeating-linear-gradient(45deg,#d03030 0 3px,#fff 3px 6px)",
     "loaded more than once (hatched over what the memory holds at the end)"},
    {"#802060", "stored into the hardware registers"},
    {"#3a9a50", "a segment (under the page)"},
    {"#ff8c00", "init call"},
    {"#20c020", "run address"},
    {"#f2f2f2", "RAM, nothing loaded"},
    {"#e3ecf8", "BASIC cartridge area"},
    {"#eadff2", "OS ROM"},
    {"#f8e0e0", "hardware registers"},
}};

// The lists beside the table of labels, in the page's order.
struct ListSection {
  // Serves both as the id of the section's heading in ListHead and as the target of SectionLink,
  // so the two cannot drift apart.
  std::string_view id;
  std::string_view title;
};

// The position of a row counts: EntryPoints, Routines, StringsAndTables, Names and TraceStops take
// rows 0 to 4 by index, and Summary pairs the rows with its array of counts. A row moved or added
// here needs the same change in those places.
constexpr std::array<ListSection, 5> listSections{{
    {"entries", "Entry points"},
    {"routines", "Routines"},
    {"strings", "Strings and tables"},
    {"names", "Names"},
    {"stops", "Where the trace stopped"},
}};

// Each list shows its first listRowsMost rows, and a row for the rest.
constexpr std::size_t listRowsMost = 10000;
// The characters of a text run shown in its row.
constexpr std::size_t textShown = 40;

// The switch has no default, so a compiler can warn when a new kind has no text here; the empty
// result after it is only for a value outside the enumeration.
std::string_view DataKindText(DataKind kind) {
  switch (kind) {
    case DataKind::Text: return "text";
    case DataKind::Screen: return "text in screen codes";
    case DataKind::Words: return "table of words";
    case DataKind::SplitLow: return "split table: low bytes";
    case DataKind::SplitHigh: return "split table: high bytes";
  }
  return {};
}

// The result is a class of the style sheet and also the word in the Kind column of the table of
// labels, so a change shows in both. Operand bytes count as code and the high byte of a word as
// word, which gives a label inside an instruction or a word the kind of what surrounds it.
std::string_view RoleClass(plan::ByteRole role) {
  switch (role) {
    case plan::ByteRole::Instruction:
    case plan::ByteRole::Operand: return "code";
    case plan::ByteRole::Text:
    case plan::ByteRole::Screen: return "text";
    case plan::ByteRole::Word:
    case plan::ByteRole::WordHigh:
    case plan::ByteRole::SplitLow:
    case plan::ByteRole::SplitHigh: return "word";
    case plan::ByteRole::Data: break;
  }
  return "data";
}

// The page links the names in the lines of instructions and word tables.
bool LinksNames(plan::ByteRole role) { return role == plan::ByteRole::Instruction || role == plan::ByteRole::Word; }

std::string Href(const std::string& id) {
  std::string href(1, '#');
  href += id;
  return href;
}

// An object serves for one call of Write: out, failed and defined carry the state of the page
// being built and are not set back.
class PageWriter {
 public:
  // Members are initialised in the order of their declarations at the end of the class, and
  // several need earlier ones: FindStudyLists reads ranges and memory, RoutineStarts reads plan,
  // and InitRows reads initHolders, anchors and summary. Moving a declaration can make one of them
  // read a member that is not built yet.
  PageWriter(const PageSource& source, const PagePart& put)
      : put(put), source(source), plan(source.plan), scan(source.analysis.scan), segments(scan.segments),
        summary(source.analysis.facts), ranges(ListedRanges(segments)),
        anchors(plan, segments, ranges, source.file), memory(segments, source.file),
        lists(FindStudyLists(plan, segments, ranges, source.file, memory)), routineStarts(RoutineStarts()),
        initHolders(InitCallHolders(segments, summary.initCalls)), initRows(InitRows()) {}

  // Gives true when put took each part it was handed. The links at the top name sections written
  // later, which HTML allows, so no section has to be built ahead of its place.
  bool Write() {
    // The page goes out in parts of about spillSize: a file of millions of
    // segments has a page larger than the memory it deserves.
    out.reserve(spillSize + 65536);
    out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    AppendText(out, source.name);
    out += " - Tolvane study view</title>\n<style>";
    out += style;
    out += "</style>\n</head>\n<body>\n<h1>";
    AppendText(out, source.name);
    out += "</h1>\n<nav><a href=\"#summary\">Summary</a><a href=\"#map\">Memory map</a>"
           "<a href=\"#segments\">Segments</a>";
    for (const ListSection& section : listSections) SectionLink(section);
    out += "<a href=\"#listing\">Listing</a><a href=\"#labels\">Labels</a><a href=\"#hints\">Hints</a></nav>\n";
    Summary();
    Map();
    SegmentTable();
    EntryPoints();
    Routines();
    StringsAndTables();
    Names();
    TraceStops();
    Listing();
    Labels();
    HintsText();
    out += "</body>\n</html>\n";
    // Hands over the remainder however small it is. A page that stays under spillSize reaches put
    // only through this call.
    Spill(0);
    return !failed;
  }

 private:
  // 256 << 10 is 262144 bytes. Sections test the size after a row or a stretch of lines has been
  // added, so a part may be somewhat larger; the extra 65536 bytes that Write reserves leave room
  // for that.
  static constexpr std::size_t spillSize = std::size_t{256} << 10;
  // The bytes of a range listed at a time: their lines' page is some 100 KiB.
  static constexpr uint32_t stretchBytes = 2048;

  // Hands the page so far to put once it holds at least `least` bytes; after
  // a part put refuses, the rest is not built.
  void Spill(std::size_t least = spillSize) {
    if (failed || out.size() < least || out.empty()) return;
    failed = !put(out);
    out.clear();
  }

  void SectionLink(const ListSection& section) {
    out += "<a href=\"#";
    out += section.id;
    out += "\">";
    out += section.title;
    out += "</a>";
  }

  // A link to the code at address: its label when the listing defines one,
  // else its line, row.
  void AddressLink(uint16_t address, std::optional<std::string> row) {
    // The label wins over the row, because its anchor stands at the definition. With neither of
    // them the address is still shown, only without a link.
    std::optional<std::string> target;
    if (plan.HasLabel(address) && anchors.LabelDefined(address)) target = LabelId(address);
    if (!target) target = std::move(row);
    if (target) out += "<a href=\"" + Href(*target) + "\">";
    out += "<code>" + Hex(address, 4) + "</code>";
    if (target) out += "</a>";
  }

  // Runs during construction and keeps one entry for each init call, so that an index into
  // summary.initCalls fits initHolders and initRows too. An entry stays empty when no segment
  // holds the code (holder -1) or when no listed line holds the address. Summary, Map and
  // EntryPoints all use the result.
  std::vector<std::optional<std::string>> InitRows() const {
    std::vector<std::optional<std::string>> rows(summary.initCalls.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (initHolders[i] < 0) continue;
      rows[i] = anchors.RowHolding(static_cast<std::size_t>(initHolders[i]), summary.initCalls[i].address);
    }
    return rows;
  }

  // The line of address in the segment that loads it last.
  std::optional<std::string> FinalRow(uint16_t address) const {
    // The owner is negative where no segment's byte stands at the address. The view of memory
    // after the whole load suits the run address, which is used only then; an init call happens in
    // the middle of the load, when a later segment has not yet replaced the code, so its line
    // comes from initRows instead.
    const int32_t holder = memory.owner[address];
    if (holder < 0) return std::nullopt;
    return anchors.RowHolding(static_cast<std::size_t>(holder), address);
  }

  // Writes the term and opens its description, which the caller fills and closes with </dd>. An
  // empty id leaves the attribute out.
  void Item(std::string_view term, std::string_view id) {
    out += "<dt>";
    out += term;
    out += "</dt><dd";
    if (!id.empty()) {
      out += " id=\"";
      out += id;
      out += '"';
    }
    out += '>';
  }

  void Summary() {
    out += "<h2 id=\"summary\">Summary</h2>\n<dl>\n";
    Item("File", "file-name");
    AppendText(out, source.name);
    out += "</dd>\n";
    Item("Size", "file-size");
    out += std::to_string(source.file.size()) + " bytes</dd>\n";
    // Without the digest functions the checksum and both hashes are left out altogether, rather
    // than shown as empty entries.
    if (digest::Available()) {
      Item("CRC-32", "file-crc32");
      out += "<code>" + Hex(digest::Crc32(source.file), 8, text::HexCase::Lower) + "</code></dd>\n";
      Item("SHA-1", "file-sha1");
      out += "<code>" + digest::Hex(digest::Sha1(source.file)) + "</code></dd>\n";
      Item("Load fingerprint", "load-fingerprint");
      // The entry is written even when the analysis has no fingerprint, so the element with its id
      // is there and empty.
      if (source.analysis.fingerprint) out += "<code>" + digest::Hex(*source.analysis.fingerprint) + "</code>";
      out += "</dd>\n";
    }
    Item("Verdict", "verdict");
    // Three cases: a sound file, a file with a fault, and a file that is not sound though no fault
    // is recorded, which is told as having no segment. The link to #fault has its target at the
    // end of Listing, which writes it under the same test of the fault code.
    if (scan.Sound()) {
      out += "Ok!";
    } else if (scan.fault.code != xex::FaultCode::None) {
      out += "<a class=\"fault\" href=\"#fault\">Error:  ";
      AppendText(out, xex::FaultText(scan.fault));
      out += "</a>";
    } else {
      out += "no segment";
    }
    out += "</dd>\n";
    if (!scan.remarks.empty()) {
      Item("Remarks", "");
      out += "<ul>";
      for (const xex::Remark& remark : scan.remarks) {
        out += "<li>[" + Hex(remark.offset, 4) + "] ";
        out += xex::RemarkText(remark.code);
        out += "</li>";
      }
      out += "</ul></dd>\n";
    }
    Item("Load warnings", "warnings");
    Warnings();
    out += "</dd>\n";
    Item("Run address", "run-address");
    if (summary.runAddress) {
      AddressLink(*summary.runAddress, FinalRow(*summary.runAddress));
      if (!summary.runLoaded) out += " (not loaded)";
    } else {
      out += "none";
    }
    out += "</dd>\n";
    Item("Init calls", "init-calls");
    if (summary.initCalls.empty()) out += "none";
    for (std::size_t i = 0; i < summary.initCalls.size(); ++i) {
      const xex::InitCall& call = summary.initCalls[i];
      if (i > 0) out += ", ";
      AddressLink(call.address, initRows[i]);
      out += " after <a href=\"" + Href(SegmentId(call.segment)) + "\">segment " + std::to_string(call.segment) + "</a>";
      if (!call.loaded) out += " (not loaded)";
    }
    out += "</dd>\n";
    Item("Loaders", "loaders");
    for (const analysis::LoaderVerdict& verdict : source.analysis.loaders) {
      out += "<p><code>";
      // The table of words is indexed by the value of the loader's enumerator, so its order has to
      // follow the enumeration.
      out += analysis::loaderWords[static_cast<std::size_t>(verdict.loader)];
      out += "</code> ";
      AppendText(out, analysis::VerdictText(verdict));
      out += "</p>";
    }
    out += "</dd>\n";
    Item("Lists", "lists");
    // The totals stand in the order of listSections and are paired with it by index. They count
    // all entries, including those that the tables leave out above listRowsMost.
    const std::array<std::size_t, 5> counts = {EntryCount(), routineStarts.size(), lists.data.size(),
                                               plan.Names().size(), lists.stops.size()};
    for (std::size_t i = 0; i < listSections.size(); ++i) {
      if (i > 0) out += ", ";
      SectionLink(listSections[i]);
      out += " (" + std::to_string(counts[i]) + ")";
    }
    out += "</dd>\n</dl>\n";
  }

  // A line each, but a code that comes more than groupedAbove times has one
  // line at its first place: how many, the offsets of the first ones and the
  // sentence of the first.
  void Warnings() {
    const std::vector<analysis::Warning>& warnings = source.analysis.warnings;
    if (warnings.empty()) out += "none";
    // Grows to the highest code seen, so the number of codes need not be known here. Warnings with
    // codes 2, 2 and 5 give six counters: 0, 0, 2, 0, 0, 1.
    std::vector<std::size_t> counts;
    for (const analysis::Warning& warning : warnings) {
      const auto code = static_cast<std::size_t>(warning.code);
      if (code >= counts.size()) counts.resize(code + 1);
      ++counts[code];
    }
    std::vector<bool> grouped(counts.size(), false);
    for (std::size_t w = 0; w < warnings.size(); ++w) {
      const analysis::Warning& warning = warnings[w];
      const auto code = static_cast<std::size_t>(warning.code);
      // The first warning of a frequent code has already told of all the others, so these are
      // passed over; a code that comes ten times or less is never marked and keeps a line for each
      // warning.
      if (counts[code] > groupedAbove && grouped[code]) continue;
      out += "<p><code>";
      out += analysis::WarningWord(warning.code);
      out += "</code> ";
      if (counts[code] > groupedAbove) {
        grouped[code] = true;
        out += std::to_string(counts[code]) + " times, at";
        std::size_t listed = 0;
        // The search can start at w, as w is the first warning with this code. Eleven of one code
        // give "11 times, at", ten offsets in brackets, then ", ...; the first: " and the sentence
        // of warning w.
        for (std::size_t o = w; o < warnings.size() && listed < offsetsListed; ++o) {
          if (warnings[o].code != warning.code) continue;
          out += (listed++ == 0 ? " [" : ", [") + Hex(warnings[o].offset, 4) + "]";
        }
        out += listed < counts[code] ? ", ...; the first: " : "; the first: ";
      }
      AppendText(out, analysis::WarningText(warning));
      out += "</p>";
    }
  }

  void Map() {
    out += "<h2 id=\"map\">Memory map</h2>\n<figure>\n";
    AppendMemoryMap(out, plan, segments, summary, anchors, memory, initRows);
    out += "<figcaption class=\"legend\">";
    for (const LegendRow& row : legend) {
      out += "<span style=\"background:";
      out += row.background;
      out += "\"></span>";
      out += row.text;
    }
    out += "</figcaption>\n</figure>\n";
  }

  // What the report tells of each segment besides its range.
  std::vector<std::string> SegmentRemarks() const {
    const std::size_t rows = std::min(segments.size(), segmentRowsMost);
    // One slot more than the table has rows, so a remark on the segment number just past the last
    // row has a place to go; SegmentTable leaves that slot out.
    std::vector<std::string> remarks(rows + 1);
    // Joins the remarks of a segment with "; " in the order they are added. Remarks on segments
    // beyond the slots are dropped, which also keeps the index in range.
    const auto add = [&](std::size_t s, std::string_view text) {
      if (s >= remarks.size()) return;
      if (!remarks[s].empty()) remarks[s] += "; ";
      remarks[s] += text;
    };
    for (const xex::Remark& remark : scan.remarks) add(remark.segment, xex::RemarkText(remark.code));
    for (const repair::HandOver& handOver : source.analysis.repair.handOvers) add(handOver.segment, repair::MergeWords(handOver.rule).page);
    // Tells which segment loaded each address last up to the current one, so it grows along with
    // the loop. memory.owner would not do here: it knows only the state after the whole load, not
    // what a segment found when it came in.
    std::vector<int32_t> owner(0x10000, -1);
    for (std::size_t s = 0; s < rows; ++s) {
      const xex::Segment& segment = segments[s];
      // Has to come before the loop over the addresses: padding loads nothing, so it must not
      // become the owner of the address it names, or a later segment would seem to load over it.
      if (segment.IsPadding()) {
        add(s, "$0000-$0000: padding, loads nothing");
        continue;
      }
      if (segment.TouchesHardware()) add(s, "stores into the hardware registers: a group of its own");
      if (segment.TouchesRunVector()) add(s, "holds the run vector");
      if (segment.TouchesInitVector()) add(s, "holds the init vector");
      std::vector<int32_t> under;
      // The counter is 32 bits wide so that a segment ending at $FFFF ends the loop; a 16-bit one
      // would wrap to 0 and go on for ever.
      for (uint32_t at = segment.first; at <= segment.last; ++at) {
        // The comparison with the last entry settles long stretches of one owner without the
        // search. With segment 0 at $2000-$20FF and segment 1 at $2080-$217F, a segment 2 at
        // $2000-$20FF meets owner 0 first and owner 1 from $2080, which gives "loads over segment
        // 0, 1".
        if (owner[at] >= 0 && (under.empty() || under.back() != owner[at])) {
          bool seen = false;
          for (int32_t u : under) seen = seen || u == owner[at];
          if (!seen) under.push_back(owner[at]);
        }
        owner[at] = static_cast<int32_t>(s);
      }
      if (!under.empty()) {
        std::string text = "loads over segment";
        for (std::size_t i = 0; i < under.size(); ++i) text += (i == 0 ? " " : ", ") + std::to_string(under[i]);
        add(s, text);
      }
    }
    return remarks;
  }

  void SegmentTable() {
    const std::vector<std::string> remarks = SegmentRemarks();
    out += "<h2 id=\"segments\">Segments</h2>\n<table>\n<thead><tr><th>Segment</th><th>Offset</th><th>Range</th>"
           "<th>Length</th><th>Remarks</th></tr></thead>\n<tbody>\n";
    // The last slot of remarks is the spare one and has no row, hence the minus one; it also makes
    // this loop run no times for a file without segments.
    for (std::size_t s = 0; s < remarks.size() - 1; ++s) {
      const xex::Segment& segment = segments[s];
      out += "<tr><td class=\"n\"><a href=\"" + Href(SegmentId(s)) + "\">" + std::to_string(s) + "</a></td><td class=\"n\">[" +
             Hex(segment.offset, 4) + "]</td><td class=\"n\">" + Hex(segment.first, 4) + "-" + Hex(segment.last, 4) +
             "</td><td class=\"n\">" + Hex(segment.Length(), 4) + "</td><td>";
      AppendText(out, remarks[s]);
      out += "</td></tr>\n";
      Spill();
    }
    if (segments.size() > segmentRowsMost) {
      out += "<tr><td colspan=\"5\">" + std::to_string(segments.size() - segmentRowsMost) +
             " more segments, not in this table: each has its section in the listing</td></tr>\n";
    }
    out += "</tbody>\n</table>\n";
  }

  // The head of a list's table, with its columns.
  void ListHead(const ListSection& section, std::string_view intro, std::initializer_list<std::string_view> columns) {
    // The title, intro and column heads go out as markup, without escaping, which lets an intro
    // hold <code> elements; they must therefore be fixed text. The table body stays open until
    // ListEnd.
    out += "<h2 id=\"";
    out += section.id;
    out += "\">";
    out += section.title;
    out += "</h2>\n<p>";
    out += intro;
    out += "</p>\n<table>\n<thead><tr>";
    for (std::string_view column : columns) {
      out += "<th>";
      out += column;
      out += "</th>";
    }
    out += "</tr></thead>\n<tbody>\n";
  }

  // The end of a list's table, with a row that counts the rows left out.
  void ListEnd(std::size_t rows, std::size_t columns) {
    // rows is the length of the whole list, not the number of rows shown, and relies on the caller
    // to stop at listRowsMost. A list of 10004 gives 10000 rows and then "4 more, not in this
    // table".
    if (rows == 0) out += "<tr><td colspan=\"" + std::to_string(columns) + "\">none</td></tr>\n";
    if (rows > listRowsMost) {
      out += "<tr><td colspan=\"" + std::to_string(columns) + "\">" + std::to_string(rows - listRowsMost) +
             " more, not in this table</td></tr>\n";
    }
    out += "</tbody>\n</table>\n";
  }

  // shown, markup, as a link to the line of segment that holds address;
  // plain where no line holds it.
  void RowLinked(std::size_t segment, uint16_t address, std::string_view shown) {
    const std::optional<std::string> row = anchors.RowHolding(segment, address);
    if (row) {
      out += "<a href=\"#";
      out += *row;
      out += "\">";
    }
    out += shown;
    if (row) out += "</a>";
  }

  // A link to the line of segment that holds address, as its address.
  void RowLink(std::size_t segment, uint16_t address) {
    // The markup takes 17 characters and the closing zero makes 18. The four digits start at 6,
    // after <code>, and the view leaves the zero out. Working in a fixed array saves a string for
    // each link, of which the lists may have very many.
    std::array<char, 18> code{"<code>0000</code>"};
    text::PutHex4(code.data() + 6, address);
    RowLinked(segment, address, std::string_view(code.data(), code.size() - 1));
  }

  std::size_t EntryCount() const {
    // Summary and the end of the table both take the total from here, so they agree.
    return (summary.runAddress ? 1 : 0) + summary.initCalls.size() + lists.vectors.size();
  }

  void EntryPoints() {
    ListHead(listSections[0], "Where the loader and the system enter the program: the run address, each init call, "
                              "and each vector of the OS that the code stores an address into.",
             {"Entry", "Address", "Set by"});
    // Counts across the three kinds of entry, so that listRowsMost holds for the table as a whole:
    // with the run address shown, at most 9999 init calls follow, and the vectors get what room is
    // left.
    std::size_t rows = 0;
    if (summary.runAddress) {
      ++rows;
      out += "<tr><td>run address</td><td class=\"n\">";
      AddressLink(*summary.runAddress, FinalRow(*summary.runAddress));
      out += summary.runLoaded ? "" : " (not loaded)";
      out += "</td><td>RUNAD, once the whole file is loaded</td></tr>\n";
    }
    for (std::size_t i = 0; i < summary.initCalls.size() && rows < listRowsMost; ++i, ++rows) {
      const xex::InitCall& call = summary.initCalls[i];
      out += "<tr><td>init call " + std::to_string(i + 1) + "</td><td class=\"n\">";
      AddressLink(call.address, initRows[i]);
      out += call.loaded ? "" : " (not loaded)";
      out += "</td><td>INITAD, after <a href=\"" + Href(SegmentId(call.segment)) + "\">segment " +
             std::to_string(call.segment) + "</a>";
      // The segment after which the call happens need not be the one that holds the called code,
      // so the holder is named on its own. It is left out when it is -1.
      if (initHolders[i] >= 0) {
        const auto holder = static_cast<std::size_t>(initHolders[i]);
        out += "; its code in <a href=\"" + Href(SegmentId(holder)) + "\">segment " + std::to_string(holder) + "</a>";
      }
      out += "</td></tr>\n";
      Spill();
    }
    for (std::size_t i = 0; i < lists.vectors.size() && rows < listRowsMost; ++i, ++rows) {
      const InstalledVector& vector = lists.vectors[i];
      out += "<tr><td>";
      out += vector.name;
      out += " (<code>" + Hex(vector.vector, 4) + "</code>)</td><td class=\"n\">";
      // The address is known only when immediates give both of its bytes. Otherwise the row still
      // tells which vector is changed and where.
      if (vector.address) {
        AddressLink(*vector.address, FinalRow(*vector.address));
      } else {
        out += "not known";
      }
      out += "</td><td>";
      // With both flags set the code stores the whole vector; the last text stands for every
      // vector without the low flag, so it takes for granted that high is set then.
      out += vector.low && vector.high ? "stored by the code at "
             : vector.low              ? "its low byte stored by the code at "
                                       : "its high byte stored by the code at ";
      RowLink(vector.segment, vector.store);
      out += "</td></tr>\n";
    }
    ListEnd(EntryCount(), 3);
  }

  // The addresses that the code calls and that have labels, by address.
  std::vector<uint16_t> RoutineStarts() const {
    std::vector<uint16_t> starts;
    // Goes through all 65536 addresses in rising order, so the result is sorted, and leaves the
    // inner loop at the first call, so an address with many callers is listed once. The counter is
    // wider than an address because 0x10000 has to be reachable.
    for (uint32_t address = 0; address < 0x10000; ++address) {
      const auto label = static_cast<uint16_t>(address);
      if (!plan.HasLabel(label)) continue;
      for (const plan::CrossReference& reference : plan.ReferencesTo(label)) {
        if (reference.kind != plan::ReferenceKind::Call) continue;
        starts.push_back(label);
        break;
      }
    }
    return starts;
  }

  void Routines() {
    const std::vector<uint16_t>& starts = routineStarts;
    // The same starts as a table by address, so that RoutineSize can ask at each byte whether
    // another routine begins there without searching the list.
    std::vector<bool> isStart(0x10000, false);
    for (uint16_t start : starts) isStart[start] = true;
    ListHead(listSections[1], "Each address that the code calls, with its callers; its size runs up to the next "
                              "routine or the first byte that is no code.",
             {"Routine", "Address", "Size", "Called from"});
    plan::GeneratedName buffer;
    for (std::size_t i = 0; i < starts.size() && i < listRowsMost; ++i) {
      const uint16_t start = starts[i];
      out += "<tr><td class=\"n\">";
      const std::string href = LinkTo(start);
      if (!href.empty()) out += "<a href=\"" + href + "\">";
      AppendText(out, plan.LabelName(start, buffer));
      if (!href.empty()) out += "</a>";
      out += "</td><td class=\"n\">" + Hex(start, 4) + "</td><td class=\"n\">";
      // A size can be counted only where the listing defines the label, since that gives the
      // segment whose bytes are to be followed.
      if (anchors.LabelDefined(start)) {
        const std::size_t segment = anchors.LabelSegment(start);
        out += std::to_string(RoutineSize(plan, segments[segment], segment, start, isStart));
      } else {
        out += "not listed";
      }
      out += "</td><td>";
      // The commas cannot go by the loop's position, because uses that are not calls are skipped
      // on the way.
      bool first = true;
      for (const plan::CrossReference& reference : plan.ReferencesTo(start)) {
        if (reference.kind != plan::ReferenceKind::Call) continue;
        if (!first) out += ", ";
        first = false;
        RowLink(reference.segment, reference.from);
      }
      out += "</td></tr>\n";
      Spill();
    }
    ListEnd(starts.size(), 4);
  }

  void StringsAndTables() {
    ListHead(listSections[2], "The text runs and the tables of addresses that the listing shows as such.",
             {"Address", "Length", "Kind", "Begins"});
    for (std::size_t i = 0; i < lists.data.size() && i < listRowsMost; ++i) {
      const DataRun& run = lists.data[i];
      out += "<tr><td class=\"n\">";
      RowLink(run.segment, run.first);
      out += "</td><td class=\"n\">" + std::to_string(run.length) + "</td><td>";
      out += DataKindText(run.kind);
      out += "</td><td class=\"n\">";
      if (run.kind == DataKind::Text || run.kind == DataKind::Screen) {
        const xex::Segment& segment = segments[run.segment];
        // Only the first 40 characters are shown, and the dots after the closing quote tell that
        // the run goes on. A run of exactly 40 has no dots.
        const std::size_t shown = std::min<std::size_t>(run.length, textShown);
        std::string text;
        for (std::size_t at = 0; at < shown; ++at) {
          // The place in the file is the start of the segment's data plus the distance of the run
          // from the segment's first address. With data at offset 6, a segment from $2000 and a
          // run at $2010, the first character is at 6 + 16 = 22.
          const uint8_t byte = source.file[segment.dataOffset + (run.first - segment.first) + at];
          // Screen codes are turned into ATASCII first, so that one test and one output serve both
          // kinds of text. What is no text character then becomes a dot, which keeps the shown
          // length equal to the number of bytes.
          const uint8_t character = run.kind == DataKind::Screen ? trace::AtasciiOfScreenCode(byte) : byte;
          text += trace::IsTextCharacter(character) ? static_cast<char>(character) : '.';
        }
        out += "<code>&quot;";
        AppendText(out, text);
        out += run.length > shown ? "&quot;...</code>" : "&quot;</code>";
      }
      out += "</td></tr>\n";
      Spill();
    }
    ListEnd(lists.data.size(), 4);
  }

  void Names() {
    ListHead(listSections[3], "The names that the hints and the symbol files of <code>-labels</code> give, apart from "
                              "the labels the listing makes up.",
             {"Name", "Address", "In the listing"});
    const std::span<const std::pair<uint16_t, std::string>> names = plan.Names();
    for (std::size_t i = 0; i < names.size() && i < listRowsMost; ++i) {
      const auto& [address, name] = names[i];
      out += "<tr><td class=\"n\">";
      const std::string href = LinkTo(address);
      if (!href.empty()) out += "<a href=\"" + href + "\">";
      AppendText(out, name);
      if (!href.empty()) out += "</a>";
      out += "</td><td class=\"n\">" + Hex(address, 4) + "</td><td>";
      // A link exists only when the page defines the label, so it decides first; a name without
      // one is either written as an equate or does not appear in the listing.
      out += !href.empty() ? "a label" : plan.EquateName(address) != nullptr ? "an equate: no line lists the address"
                                                                             : "not used";
      out += "</td></tr>\n";
      Spill();
    }
    ListEnd(names.size(), 3);
  }

  void TraceStops() {
    ListHead(listSections[4], "The places where a way through the code ends and the trace cannot tell what follows: "
                              "where a hint (<code>code</code>, <code>entry</code>, <code>inline</code>) may take it "
                              "on.",
             {"Instruction", "Segment", "What follows"});
    for (std::size_t i = 0; i < lists.stops.size() && i < listRowsMost; ++i) {
      const TraceStop& stop = lists.stops[i];
      out += "<tr><td class=\"n\">";
      RowLink(stop.segment, stop.at);
      out += "</td><td class=\"n\"><a href=\"" + Href(SegmentId(stop.segment)) + "\">" + std::to_string(stop.segment) +
             "</a></td><td>";
      // The table is indexed by the kind's value, so the rows of stopKinds must keep the order of
      // StopKind.
      const StopKindRow& row = stopKinds[static_cast<std::size_t>(stop.kind)];
      out += row.words;
      if (row.namesTarget) {
        out += ' ';
        // Only here does the target have bytes that the file loads, so only here is a line to link
        // to worth looking for. For the other kinds the address is plain text; for IndirectJump it
        // is that of the vector.
        if (stop.kind == StopKind::NoCode) {
          AddressLink(stop.to, FinalRow(stop.to));
        } else {
          out += "<code>" + Hex(stop.to, 4) + "</code>";
        }
      }
      out += "</td></tr>\n";
      Spill();
    }
    ListEnd(lists.stops.size(), 3);
  }

  // A line of the plain traced listing, marked up.
  void Line(std::size_t segment, std::size_t index) {
    const listing::LineRecord& line = records.lines[index];
    const std::string_view text = records.Text(line);
    const std::span<const listing::LineName> names = records.Names(line);
    switch (line.kind) {
      case listing::LineRecord::Kind::Comment:
        out += "<span class=\"comment\">";
        if (usesOf[index].has_value()) {
          UsesComment(usesOf[index]->label, usesOf[index]->kind, usesOf[index]->second, text);
        } else {
          AppendText(out, text);
        }
        out += "</span>\n";
        break;
      // The first name of the record is the label itself and stands at the start of the text.
      // LabelLine leaves its span open, so that the rest of the line falls inside it.
      case listing::LineRecord::Kind::Label:
        // NAME: is the label's anchor.
        LabelLine(line.address, text.substr(0, names[0].length));
        AppendText(out, text.substr(names[0].length));
        out += "</span>\n";
        break;
      case listing::LineRecord::Kind::Row: {
        const plan::ByteRole role = plan.RoleAt(segment, line.address);
        // The id holds the segment as well as the address, because segments that load over each
        // other list the same address more than once and an id may stand only once in a page.
        out += "<span id=\"";
        out += RowId(segment, line.address);
        out += "\" class=\"";
        out += RoleClass(role);
        out += "\">";
        AppendNamed(text, LinksNames(role) ? names : std::span<const listing::LineName>());
        out += "</span>\n";
        break;
      }
      // Only the defined name belongs in the label's span, so it is closed before the rest. That
      // rest begins after the name, while the places of the other names count from the start of
      // the line, hence the shift by the name's length.
      case listing::LineRecord::Kind::Equate:
        // NAME = BASE+d: NAME is the label's anchor.
        LabelLine(line.address, text.substr(0, names[0].length));
        out += "</span>";
        AppendNamed(text.substr(names[0].length), names.subspan(1), names[0].length);
        out += '\n';
        break;
      case listing::LineRecord::Kind::Blank: out += '\n'; break;
    }
  }

  // The listing tells a label's uses in a comment line for each kind, in the
  // order of the kinds, right before the line that defines the label (NAME:
  // or NAME = BASE+d): finds them among the records of the range.
  void FindUsesComments() {
    // Starts afresh for each stretch, because the entries are matched to the records by index and
    // the records have just been replaced. It has to run before Line reads them.
    usesOf.assign(records.lines.size(), std::nullopt);
    for (std::size_t line = 0; line < records.lines.size(); ++line) {
      const listing::LineRecord& record = records.lines[line];
      if (record.kind != listing::LineRecord::Kind::Label && record.kind != listing::LineRecord::Kind::Equate) continue;
      // An address may have two labels with uses of their own; the name on the line tells which
      // one is defined here, and so which list of uses the comments tell.
      const bool second = IsSecondLabel(record.address, records.Text(record).substr(0, records.Names(record)[0].length));
      const std::span<const plan::CrossReference> references = Uses(record.address, second);
      std::vector<plan::ReferenceKind> kinds;
      for (std::size_t i = 0; i < references.size(); ++i) {
        // Uses of one kind stand together in the list, so a change from one entry to the next
        // opens a new kind. The kinds collected are as many as the comment lines to expect.
        if (i == 0 || references[i - 1].kind != references[i].kind) kinds.push_back(references[i].kind);
      }
      if (kinds.size() > line) continue;
      const std::size_t first = line - kinds.size();
      bool comments = true;
      for (std::size_t k = 0; k < kinds.size(); ++k)
        comments = comments && records.lines[first + k].kind == listing::LineRecord::Kind::Comment;
      // All the lines expected must be comments before any is marked. If one is not, the comments
      // were not laid out as supposed and stay plain text.
      if (!comments) continue;
      for (std::size_t k = 0; k < kinds.size(); ++k) usesOf[first + k] = CommentedUses{record.address, kinds[k], second};
    }
  }

  // "; called from L2000, $2034 and 3 more": each use that the comment names
  // links to the line it comes from. The comment is read as the listing
  // words it; a text that is not worded so stays plain from where it differs.
  void UsesComment(uint16_t label, plan::ReferenceKind kind, bool second, std::string_view text) {
    std::size_t read = 0;   // of text, as the listing words it
    std::size_t shown = 0;  // of text, put into the page
    // Moves read on only when the part stands there, so read never passes the end of the text and
    // a failed match changes nothing.
    const auto follows = [&](std::string_view part) {
      if (text.substr(read, part.size()) != part) return false;
      read += part.size();
      return true;
    };
    plan::GeneratedName buffer;
    // For "; called from L2000, $2034 and 3 more" the two names become links in turn. After $2034
    // the text goes on with " and" instead of ", ", so the loop ends and the last line copies "
    // and 3 more" as it is.
    if (follows("; ") && follows(plan::ReferencePhrase(kind))) {
      bool first = true;
      for (const plan::CrossReference& reference : Uses(label, second)) {
        if (reference.kind != kind) continue;
        // The name has to be spelled as the comment spells it, or the match fails and the link is
        // lost: the label as the segment of the use names it, or else the address with a dollar
        // sign.
        const std::string name = plan.HasLabel(reference.from)
                                     ? std::string(plan.NameIn(reference.segment, reference.from, buffer))
                                                                : "$" + Hex(reference.from, 4);
        // Leaving here or at the name loses no text, even if the comma has been read: shown still
        // stands behind the last link, and all from there on is copied at the end.
        if (!follows(first ? " " : ", ")) break;
        const std::size_t at = read;
        if (!follows(name)) break;
        first = false;
        AppendText(out, text.substr(shown, at - shown));
        RowLinked(reference.segment, reference.from, Escaped(name));
        shown = read;
      }
    }
    AppendText(out, text.substr(shown));
  }

  // text escaped, with its names marked up: a label that the page defines
  // links to it, an Atari name has its address as its title. The names stand
  // at `shift` less than their places.
  void AppendNamed(std::string_view text, std::span<const listing::LineName> names, std::size_t shift = 0) {
    // All text up to here has been put out. The names have to come in rising order without
    // overlap, since the text between two of them is copied on the way.
    std::size_t done = 0;
    for (const listing::LineName& name : names) {
      // In "L2001 = L2000+1" the second name is at 8 of the whole line; the text passed in starts
      // after the five characters of L2001, so the name is at 8 - 5 = 3 there.
      const std::size_t at = name.at - shift;
      const std::string_view shown = text.substr(at, name.length);
      std::string href;
      if (name.kind == listing::NameKind::Label)
        href = IsSecondLabel(name.address, shown) ? Href(SecondLabelId(name.address)) : LinkTo(name.address);
      // Such a name gets no markup. done stays where it is, so the name goes out as plain text
      // along with what follows it.
      if (href.empty() && name.kind != listing::NameKind::AtariName) continue;
      AppendText(out, text.substr(done, at - done));
      if (!href.empty()) {
        out += "<a href=\"" + href + "\">";
        AppendText(out, shown);
        out += "</a>";
      } else {
        // An operand of one byte gets two digits in the title, other operands four.
        out += "<span class=\"sym\" title=\"$" + Hex(name.address, name.operandBytes == 1 ? 2 : 4) + "\">";
        AppendText(out, shown);
        out += "</span>";
      }
      done = at + name.length;
    }
    AppendText(out, text.substr(done));
  }

  std::string LinkTo(uint16_t label) const {
    // An empty result means that the page has no anchor for the label, and callers then write the
    // name without a link.
    return plan.HasLabel(label) && anchors.LabelDefined(label) ? Href(LabelId(label)) : std::string();
  }

  // The second of an address's two labels, on the line of the segment that
  // another moment's code sees there, has an anchor of its own.
  bool IsSecondLabel(uint16_t address, std::string_view name) const {
    return plan.HasSecondLabel(address) && name == plan.SecondName(address);
  }
  static std::string SecondLabelId(uint16_t address) { return LabelId(address) + "_2"; }
  std::span<const plan::CrossReference> Uses(uint16_t address, bool second) const {
    return second ? plan.SecondReferencesTo(address) : plan.ReferencesTo(address);
  }

  // The label's anchor, which leads to its entry in the table of labels; the
  // span is left open.
  void LabelLine(uint16_t address, std::string_view name) {
    out += "<span class=\"label\"";
    // The second label has its own id. For the first, defined lets only the first line that
    // defines it have the id, since the same label can come up again where another segment loads
    // the same address.
    if (IsSecondLabel(address, name)) {
      out += " id=\"" + SecondLabelId(address) + "\"";
    } else if (!defined.test(address)) {
      defined.set(address);
      out += " id=\"" + LabelId(address) + "\"";
    }
    out += "><a href=\"" + Href(LabelEntryId(address) + (IsSecondLabel(address, name) ? "_2" : "")) + "\">";
    AppendText(out, name);
    out += "</a>";
  }

  void Listing() {
    out += "<h2 id=\"listing\">Listing</h2>\n";
    // Runs on over all segments and is not set back, so the ranges must come in the order of the
    // segments; one out of order would hold up all those after it.
    std::size_t next = 0;
    std::vector<bool> loaded(0x10000, false);
    for (std::size_t s = 0; s < segments.size(); ++s) {
      const xex::Segment& segment = segments[s];
      bool over = false;
      // Padding marks no address as loaded, so a later segment at $0000 is not said to load over
      // it.
      if (!segment.IsPadding()) {
        for (uint32_t at = segment.first; at <= segment.last; ++at) {
          over = over || loaded[at];
          loaded[at] = true;
        }
      }
      out += "<section id=\"" + SegmentId(s) + "\">\n<h3>[" + Hex(segment.offset, 4) + "] Block:  " +
             Hex(segment.first, 4) + "-" + Hex(segment.last, 4) + " (" + Hex(segment.Length(), 4) + ") - segment " +
             std::to_string(s) + ", load " + std::to_string(s + 1) + " of " + std::to_string(segments.size());
      if (over) out += ", over bytes loaded before";
      out += "</h3>\n";
      bool listed = false;
      for (; next < ranges.size() && ranges[next].segment == s; ++next) {
        const ListedRange& range = ranges[next];
        // A range that covers the whole segment would only repeat the heading, so its addresses
        // are shown just when it is a part of the segment.
        if (range.first != segment.first || range.last != segment.last)
          out += "<p>Block:  " + Hex(range.first, 4) + "-" + Hex(range.last, 4) + "</p>\n";
        out += "<pre class=\"listing\">";
        // A range of many lines is recorded and goes out a stretch of lines
        // at a time, each from a line's start, so that the records and the
        // part stay within the room they have.
        const uint8_t* bytes = RangeBytes(segments, range, source.file).data();
        // 32-bit addresses let first become $10000 after a range that ends at $FFFF, which ends
        // the loop. The test of failed stops the recording as soon as a part has been refused.
        for (uint32_t first = range.first; first <= range.last && !failed;) {
          // Takes 2048 bytes and then as many more as the last line needs. From $2000 the stretch
          // would end at $27FF; if $2800 lies inside a line, last moves on until the byte after it
          // starts one. Cutting a line in two would make the next stretch begin in its middle.
          uint32_t last = std::min<uint32_t>(range.last, first + stretchBytes - 1);
          while (last < range.last && !plan.LineStartsAt(s, static_cast<uint16_t>(last + 1))) ++last;
          // The records are filled anew for each stretch. bytes points to the first byte of the
          // range, not of the segment, so the distance is taken from range.first.
          listing::RecordTraced(records, source.symbolMask, plan, s, bytes + (first - range.first),
                                static_cast<uint16_t>(first), static_cast<uint16_t>(last));
          FindUsesComments();
          for (std::size_t line = 0; line < records.lines.size(); ++line) Line(s, line);
          Spill();
          first = last + 1;
        }
        out += "</pre>\n";
        listed = true;
      }
      if (!listed) out += segment.IsPadding() ? "<p>Padding: loads nothing.</p>\n" : "<p>The loader's vectors only.</p>\n";
      out += "</section>\n";
      Spill();
      // Ends the section early after a refusal, since the segments still to come may be very many.
      if (failed) return;
    }
    const xex::Fault& fault = scan.fault;
    if (fault.code != xex::FaultCode::None) {
      out += "<p id=\"fault\" class=\"fault\">[" + Hex(fault.offset, 4) + "] Error:  ";
      AppendText(out, xex::FaultText(fault));
      out += "</p>\n";
    }
  }

  void Labels() {
    out += "<h2 id=\"labels\">Labels</h2>\n<table>\n<thead><tr><th>Label</th><th>Address</th><th>Kind</th>"
           "<th>References</th><th>Referenced</th></tr></thead>\n<tbody>\n";
    // Goes by address, with the second label right after the first, so the table is sorted without
    // a list of its own.
    for (uint32_t address = 0; address < 0x10000; ++address) {
      const auto label = static_cast<uint16_t>(address);
      if (!plan.HasLabel(label)) continue;
      LabelRow(label, false);
      if (plan.HasSecondLabel(label)) LabelRow(label, true);
      Spill();
    }
    out += "</tbody>\n</table>\n";
  }

  // The row of the label at address, or of its second label.
  void LabelRow(uint16_t label, bool second) {
    plan::GeneratedName buffer;
    const std::span<const plan::CrossReference> references = Uses(label, second);
    out += "<tr id=\"" + LabelEntryId(label) + (second ? "_2" : "") + "\"><td class=\"n\">";
    const std::string href = second ? Href(SecondLabelId(label)) : LinkTo(label);
    if (!href.empty()) out += "<a href=\"" + href + "\">";
    AppendText(out, second ? plan.SecondName(label) : plan.LabelName(label, buffer));
    if (!href.empty()) out += "</a>";
    out += "</td><td class=\"n\">" + Hex(label, 4) + "</td><td>";
    if (second) {
      // Reached only for a label known to have a second one, which is what makes it right to use
      // the result of SecondHomeOf without a test.
      out += RoleClass(plan.RoleAt(plan.SecondHomeOf(label)->segment, label));
    } else if (anchors.LabelDefined(label)) {
      out += RoleClass(plan.RoleAt(anchors.LabelSegment(label), label));
    } else {
      out += "not listed";
    }
    out += "</td><td class=\"n\">" + std::to_string(references.size()) + "</td><td>";
    // A paragraph for each kind, in the listing's words and order.
    for (std::size_t i = 0; i < references.size(); ++i) {
      const plan::CrossReference& reference = references[i];
      // The uses are grouped by kind, so a change of kind is enough to close one paragraph and
      // open the next. The last one is closed after the loop, if there was any use at all.
      const bool opens = i == 0 || references[i - 1].kind != reference.kind;
      if (opens) {
        if (i > 0) out += "</p>";
        out += "<p>";
        out += plan::ReferencePhrase(reference.kind);
        out += ' ';
      } else {
        out += ", ";
      }
      // The bare digits are shown, without dollar sign or <code>, and linked to the line of the
      // use; the array has no closing zero, so the view is given its length.
      std::array<char, 4> digits{};
      text::PutHex4(digits.data(), reference.from);
      RowLinked(reference.segment, reference.from, std::string_view(digits.data(), digits.size()));
    }
    if (!references.empty()) out += "</p>";
    out += "</td></tr>\n";
  }

  void HintsText() {
    out += "<h2 id=\"hints\">Hints</h2>\n<p>What the trace found, as <code>-infoout</code> writes it:</p>\n<pre>";
    // The comment line as -infoout writes it: no control character in the name.
    std::string name(source.name);
    // A line break in the name would end the comment and put the rest of the name among the hints.
    // The cast matters where char is signed: the bytes of a UTF-8 name from 0x80 up would be
    // negative there and be replaced as well.
    for (char& c : name) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    AppendText(out, plan::FormatHints(plan.Found(), "Tolvane -trace of " + name));
    out += "</pre>\n";
  }

  // The references are to objects of the caller or to parts of them, so they must outlive the
  // writer.
  const PagePart& put;
  const PageSource& source;
  const plan::ListingPlan& plan;
  const xex::LoadScan& scan;
  const std::vector<xex::Segment>& segments;
  const xex::LoadSummary& summary;
  const std::vector<ListedRange> ranges;
  const PageAnchors anchors;
  const FinalMemory memory;
  const StudyLists lists;
  const std::vector<uint16_t> routineStarts;  // the labels the code calls, by address
  const std::vector<int32_t> initHolders;  // the segment that holds each init call's code, or -1
  const std::vector<std::optional<std::string>> initRows;  // the line of each init call's code
  std::bitset<0x10000> defined;  // labels whose anchor the page holds
  listing::LineRecords records;  // of the range being listed
  // Of each of the records' lines, the label and kind of use it tells, for
  // the comments of a label's uses.
  struct CommentedUses {
    uint16_t label = 0;
    plan::ReferenceKind kind = plan::ReferenceKind::Call;
    bool second = false;  // the uses of the address's second label
  };
  // Has one entry for each of the records' lines, empty for lines that are no comment of a label's
  // uses.
  std::vector<std::optional<CommentedUses>> usesOf;
  std::string out;  // the part not yet put
  // Set by Spill when put refuses a part, and not cleared again.
  bool failed = false;
};

}  // namespace

// The writer lives only for this call, so its references to source and put stay good throughout.
bool StudyPage(const PageSource& source, const PagePart& put) { return PageWriter(source, put).Write(); }

}  // namespace html
