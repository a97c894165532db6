#include "html/StudyPage.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "digest/Digest.h"
#include "html/ListedRanges.h"
#include "listing/AtariSymbols.h"
#include "listing/TracedListing.h"
#include "support/LoadFileBuilder.h"
#include "support/PageCheck.h"
#include "plan/ListingPlan.h"
#include "plan/ReferenceKinds.h"
#include "xex/LoadScan.h"

namespace {

// The example program: it builds the address of its greeting in two
// immediates, calls CIO and loops; an init routine sets a colour.
const Bytes hello = LoadFileBuilder()
                        .Segment(0x2000, Join({{0xA2, 0x00, 0xA9, 0x0B, 0x8D, 0x42, 0x03, 0xA9, 0x21, 0x8D, 0x44,
                                                0x03, 0xA9, 0x20, 0x8D, 0x45, 0x03, 0xA9, 0x0D, 0x8D, 0x48, 0x03,
                                                0xA9, 0x00, 0x8D, 0x49, 0x03, 0x20, 0x56, 0xE4, 0x4C, 0x1E, 0x20},
                                               TextBytes("HELLO, ATARI"),
                                               {0x9B}}))
                        .Segment(0x2100, {0xA9, 0x94, 0x8D, 0xC6, 0x02, 0x60})
                        .Init(0x2100)
                        .Run(0x2000);

// The whole page, its parts joined.
std::string PageText(const html::PageSource& source) {
  std::string page;
  html::StudyPage(source, [&](std::string_view part) {
    page += part;
    return true;
  });
  return page;
}

struct Page {
  std::string html;
  std::string listing;  // the plain traced listing of the same plan, for comparison
};

Page PageOf(const Bytes& file, const std::string& name = "in.xex", const plan::Hints& hints = {}) {
  plan::ListingPlan plan;
  plan::HintError error;
  EXPECT_NE(plan::BuildListingPlan(file, hints, true, plan, error), 0) << error.text;
  Page page;
  const analysis::FileAnalysis analysis =
      analysis::AnalyzeFile(file, {.fingerprint = digest::Available(), .executableAsLoadFile = true});
  page.html = PageText(
      {.name = name, .file = file, .plan = plan, .analysis = analysis, .symbolMask = listing::symDefaultGroups});
  const xex::LoadScan scan = xex::ScanLoadFile(file);
  for (const html::ListedRange& range : html::ListedRanges(scan.segments)) {
    const xex::Segment& segment = scan.segments[range.segment];
    listing::ListTraced(page.listing, listing::SyntaxMode::Plain, listing::symDefaultGroups, plan, range.segment,
               file.data() + segment.dataOffset + (range.first - segment.first), range.first, range.last);
  }
  return page;
}

// Drops the blank lines, which the page's listing text is compared without. Each line has to end
// in a newline, the last one too, since the search for it moves the position on.
std::string WithoutEmptyLines(const std::string& text) {
  std::string kept;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    if (end > at) kept += text.substr(at, end - at) + "\n";
    at = end + 1;
  }
  return kept;
}

void ExpectSoundStructure(const std::string& page) {
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"en\">", 0), 0u);
  EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
  EXPECT_EQ(MissingAnchors(page), std::vector<std::string>{});
  EXPECT_EQ(RepeatedIds(page), std::vector<std::string>{});
  // Self-contained: nothing is fetched, nothing runs.
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("src="), std::string::npos);
  // The search starts where the first SVG drawing ends, because a namespace name within it is
  // written like a link but fetches nothing.
  EXPECT_EQ(page.find("http:", page.find("</svg>")), std::string::npos);
}

TEST(StudyPage, HoldsTheTracedListingWithLinksToEveryLabel) {
  const Page page = PageOf(hello);
  ExpectSoundStructure(page.html);
  EXPECT_EQ(ListingText(page.html), WithoutEmptyLines(page.listing));
  // The greeting: an anchor where it is defined, both halves of its address
  // link to it, and its entry tells who builds the pointer.
  EXPECT_EQ(IdCount(page.html, "l2021"), 1u);
  EXPECT_NE(page.html.find("LDA\t#&lt;<a href=\"#l2021\">L2021</a>"), std::string::npos);
  EXPECT_NE(page.html.find("LDA\t#&gt;<a href=\"#l2021\">L2021</a>"), std::string::npos);
  EXPECT_NE(page.html.find("<p>address built by <a href=\"#r0-2007\">2007</a>, <a href=\"#r0-200C\">200C</a></p>"),
            std::string::npos);
  EXPECT_NE(page.html.find("<p>jumped to from <a href=\"#r0-201E\">201E</a></p>"), std::string::npos);
  // An Atari name carries its address.
  EXPECT_NE(page.html.find("JSR\t<span class=\"sym\" title=\"$E456\">CIOV</span>"), std::string::npos);
  // The run address and the init call lead to their code, by the labels the
  // trace gives them.
  EXPECT_NE(page.html.find("<dd id=\"run-address\"><a href=\"#l2000\">"), std::string::npos);
  EXPECT_NE(page.html.find("<dd id=\"init-calls\"><a href=\"#l2100\">"), std::string::npos);
  EXPECT_NE(page.html.find("<dd id=\"verdict\">Ok!</dd>"), std::string::npos);
  // What each loader makes of it, and what it calls and starts.
  EXPECT_NE(page.html.find("<dd id=\"loaders\"><p><code>dos2</code> runs: loads over DUP"), std::string::npos);
  EXPECT_NE(page.html.find("<p><code>atari800</code> runs (calls 2100, then runs 2000)</p>"), std::string::npos);
  EXPECT_NE(page.html.find("\ncode 2000-2020\ntext 2021-202C\n"), std::string::npos);
}

// The comments' words of each kind of use.
std::vector<std::string_view> Phrases() {
  std::vector<std::string_view> phrases;
  for (const plan::ReferenceKindRow& kind : plan::referenceKinds) phrases.push_back(kind.phrase);
  return phrases;
}

// INC, ASL and LDA of one byte, and the halves of an address built in
// immediates for CIO: the page's table tells each label's uses in the words of
// the listing's comments.
TEST(StudyPage, TheTableOfLabelsTellsTheUsesInTheListingsWords) {
  const Bytes file = LoadFileBuilder()
                         .Segment(0x2000, Join({{0xEE, 0x1B, 0x20,  // 2000 INC $201B
                                                 0x0E, 0x1B, 0x20,  // 2003 ASL $201B
                                                 0xAD, 0x1B, 0x20,  // 2006 LDA $201B
                                                 0xA9, 0x1C,        // 2009 LDA #<$201C
                                                 0x8D, 0x44, 0x03,  // 200B STA ICBAL
                                                 0xA9, 0x20,        // 200E LDA #>$201C
                                                 0x8D, 0x45, 0x03,  // 2010 STA ICBAH
                                                 0x4C, 0x13, 0x20,  // 2013 JMP $2013
                                                 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
                                                TextBytes("HI"),
                                                {0x9B}}))
                         .Run(0x2000);
  const Page page = PageOf(file);
  ExpectSoundStructure(page.html);
  EXPECT_NE(page.listing.find("; read by $2006\n; written by L2000, $2003\nL201B:\n"), std::string::npos)
      << page.listing;
  EXPECT_NE(page.listing.find("; address built by $2009, $200E\nL201C:\n"), std::string::npos) << page.listing;
  EXPECT_NE(page.html.find("<td class=\"n\">3</td><td><p>read by <a href=\"#r0-2006\">2006</a></p><p>written by "
                           "<a href=\"#r0-2000\">2000</a>, <a href=\"#r0-2003\">2003</a></p></td>"),
            std::string::npos);
  EXPECT_NE(page.html.find("<td class=\"n\">2</td><td><p>address built by <a href=\"#r0-2009\">2009</a>, "
                           "<a href=\"#r0-200E\">200E</a></p></td>"),
            std::string::npos);
  const LabelUses expected = {
      {"L201B", {"read by 2006", "written by 2000, 2003"}},
      {"L201C", {"address built by 2009, 200E"}},
      {"L2013", {"jumped to from 2013"}},
  };
  EXPECT_EQ(ListingUses(page.listing, Phrases()), expected);
  EXPECT_EQ(PageUses(page.html), expected);
}

// The words agree on every label of the example and of a block loaded twice,
// whose uses are counted once, with links to the first of its lines; a word
// of a table is named by its own address, in the line that holds it.
TEST(StudyPage, ThePageAndTheListingAgreeAboutEveryUse) {
  const Bytes twice = {0xA9, 0x10, 0x8D, 0x44, 0x03, 0xA9, 0x20, 0x8D, 0x45, 0x03,
                       0x20, 0x0D, 0x20, 0x60, 0x00, 0x00, 'H',  'I',  0x9B};
  const Bytes table = {0xAD, 0x0A, 0x20, 0x6C, 0x0C, 0x20, 0x60, 0x60, 0x60, 0x60,
                       0x00, 0x00, 0x07, 0x20, 0x08, 0x20, 0x09, 0x20};
  const Bytes files[] = {
      hello,
      LoadFileBuilder().Segment(0x2000, twice).Init(0x2000).Segment(0x2000, twice).Run(0x2000),
      LoadFileBuilder().Segment(0x2000, table).Run(0x2000),
  };
  for (const Bytes& file : files) {
    const Page page = PageOf(file);
    SCOPED_TRACE(page.listing);
    ExpectSoundStructure(page.html);
    EXPECT_FALSE(ListingUses(page.listing, Phrases()).empty());
    EXPECT_EQ(PageUses(page.html), ListingUses(page.listing, Phrases()));
  }
  const Page loadedTwice = PageOf(files[1]);
  EXPECT_NE(loadedTwice.html.find("<td class=\"n\">1</td><td><p>called from <a href=\"#r0-200A\">200A</a></p>"),
            std::string::npos);
  const Page words = PageOf(files[2]);
  EXPECT_NE(words.html.find("<p>pointer in <a href=\"#r0-200C\">200E</a></p>"), std::string::npos);
}

// Ten calls of one routine: the listing's comment names the first eight, the
// first by its label, and the page makes each of them a link to its line.
TEST(StudyPage, TheCommentsOfUsesLinkToTheLinesTheyComeFrom) {
  Bytes code;
  for (int call = 0; call < 10; ++call) code.insert(code.end(), {0x20, 0x21, 0x20});  // JSR $2021
  code.insert(code.end(), {0x4C, 0x1E, 0x20, 0x60});                                  // JMP $201E, RTS
  const Page page = PageOf(LoadFileBuilder().Segment(0x2000, code).Run(0x2000));
  ExpectSoundStructure(page.html);
  EXPECT_EQ(ListingText(page.html), WithoutEmptyLines(page.listing));
  ASSERT_NE(page.listing.find("; called from L2000, $2003, $2006, $2009, $200C, $200F, $2012, $2015 and 2 more\n"),
            std::string::npos)
      << page.listing;
  std::string uses = "<span class=\"comment\">; called from <a href=\"#r0-2000\">L2000</a>";
  for (const char* from : {"2003", "2006", "2009", "200C", "200F", "2012", "2015"})
    uses += std::string(", <a href=\"#r0-") + from + "\">$" + from + "</a>";
  EXPECT_NE(page.html.find(uses + " and 2 more</span>\n"), std::string::npos) << page.html;
  EXPECT_NE(page.html.find("<span class=\"comment\">; jumped to from <a href=\"#r0-201E\">L201E</a></span>\n"),
            std::string::npos);
}

// The part of the page from the heading of the list with id up to the end of
// its table.
std::string Section(const std::string& page, const std::string& id) {
  const std::size_t from = page.find("<h2 id=\"" + id + "\">");
  if (from == std::string::npos) return {};
  return page.substr(from, page.find("</table>", from) - from);
}

TEST(StudyPage, ListsTheEntriesRoutinesDataNamesAndStopsWithLinksIntoTheListing) {
  plan::Hints hints;
  plan::HintError error;
  ASSERT_NE(plan::ParseHints(everyListHints, nullptr, hints, error), 0) << error.text;
  const Page page = PageOf(ProgramWithEveryList(), "in.xex", hints);
  ExpectSoundStructure(page.html);
  EXPECT_EQ(ListingText(page.html), WithoutEmptyLines(page.listing));
  struct Row {
    const char* section;
    const char* row;
  };
  const Row rows[] = {
      {"entries", "<tr><td>run address</td><td class=\"n\"><a href=\"#l2000\"><code>2000</code></a></td>"},
      {"entries", "<tr><td>init call 1</td><td class=\"n\"><a href=\"#l2100\"><code>2100</code></a></td><td>INITAD, "
                  "after <a href=\"#s2\">segment 2</a>; its code in <a href=\"#s1\">segment 1</a></td></tr>"},
      {"entries", "<tr><td>VVBLKD (<code>0224</code>)</td><td class=\"n\"><a href=\"#l2040\"><code>2040</code></a>"
                  "</td><td>stored by the code at <a href=\"#r0-2007\"><code>2007</code></a></td></tr>"},
      {"entries", "<tr><td>VVBLKI (<code>0222</code>)</td><td class=\"n\"><a href=\"#l2044\"><code>2044</code></a>"
                  "</td><td>stored by the code at <a href=\"#r0-2010\"><code>2010</code></a></td></tr>"},
      {"entries", "<tr><td>VDSLST (<code>0200</code>)</td><td class=\"n\">not known</td><td>its low byte stored by "
                  "the code at <a href=\"#r0-2015\"><code>2015</code></a></td></tr>"},
      {"routines", "<tr><td class=\"n\"><a href=\"#l2030\">print</a></td><td class=\"n\">2030</td><td class=\"n\">7"
                   "</td><td><a href=\"#r0-2018\"><code>2018</code></a></td></tr>"},
      {"strings", "<tr><td class=\"n\"><a href=\"#r0-201E\"><code>201E</code></a></td><td class=\"n\">4</td><td>table "
                  "of words</td><td class=\"n\"></td></tr>"},
      {"strings", "<tr><td class=\"n\"><a href=\"#r0-2022\"><code>2022</code></a></td><td class=\"n\">6</td><td>text "
                  "in screen codes</td><td class=\"n\"><code>&quot;SCREEN&quot;</code></td></tr>"},
      {"strings", "<td class=\"n\">12</td><td>text</td><td class=\"n\"><code>&quot;HELLO, ATARI&quot;</code></td>"},
      {"names", "<tr><td class=\"n\">page6</td><td class=\"n\">0600</td><td>an equate: no line lists the address</td>"},
      {"names", "<tr><td class=\"n\"><a href=\"#l2030\">print</a></td><td class=\"n\">2030</td><td>a label</td>"},
      {"stops", "<tr><td class=\"n\"><a href=\"#r0-201B\"><code>201B</code></a></td><td class=\"n\"><a href=\"#s0\">0"
                "</a></td><td>jumps through a vector that holds no address of the code, at <code>000A</code></td>"},
      {"stops", "<tr><td class=\"n\"><a href=\"#r0-2035\"><code>2035</code></a></td><td class=\"n\"><a href=\"#s0\">0"
                "</a></td><td>goes on to bytes that the trace did not take as code, at <a href=\"#r0-2037\">"
                "<code>2037</code></a>"},
      {"stops", "<tr><td class=\"n\"><a href=\"#r1-2100\"><code>2100</code></a></td><td class=\"n\"><a href=\"#s1\">1"
                "</a></td><td>goes on to memory that nothing loads, at <code>5000</code></td>"},
      {"stops", "<tr><td class=\"n\"><a href=\"#r1-2105\"><code>2105</code></a></td><td class=\"n\"><a href=\"#s1\">1"
                "</a></td><td>BRK: what follows is up to the break handler</td>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.row);
    EXPECT_NE(Section(page.html, row.section).find(row.row), std::string::npos) << Section(page.html, row.section);
  }
  // The summary and the navigation lead to every list.
  for (const char* id : {"entries", "routines", "strings", "names", "stops"}) {
    SCOPED_TRACE(id);
    const std::string link = std::string("<a href=\"#") + id + "\">";
    EXPECT_NE(page.html.find(link), page.html.rfind(link));
  }
  EXPECT_NE(page.html.find("<dd id=\"lists\"><a href=\"#entries\">Entry points</a> (5), "), std::string::npos);
}

// A row of BIT skips: each BIT's opcode stands as a byte of its own before
// the instruction it hides, and the way runs on through it: no stop.
TEST(StudyPage, ARowOfBitSkipsIsNoPlaceWhereTheTraceStopped) {
  const Bytes code = {0xA5, 0x80,              // 2000 LDA $80
                      0xF0, 0x05,              // 2002 BEQ 2009
                      0x30, 0x06,              // 2004 BMI 200C
                      0xA9, 0x01, 0x2C,        // 2006 LDA #1, BIT
                      0xA9, 0x02, 0x2C,        // 2009 LDA #2, BIT
                      0xA9, 0x03,              // 200C LDA #3
                      0x8D, 0xC6, 0x02,        // 200E STA COLOR2
                      0x4C, 0x11, 0x20};       // 2011 JMP 2011
  const Page page = PageOf(LoadFileBuilder().Segment(0x2000, code).Run(0x2000));
  ASSERT_NE(page.listing.find("2008  2C\n"), std::string::npos) << page.listing;
  ASSERT_NE(page.listing.find("200B  2C\n"), std::string::npos) << page.listing;
  EXPECT_NE(Section(page.html, "stops").find("<tbody>\n<tr><td colspan=\"3\">none</td></tr>\n</tbody>"),
            std::string::npos)
      << Section(page.html, "stops");
}

TEST(StudyPage, TheMapHasABarForEverySegmentAndMarksTheStart) {
  const Page page = PageOf(hello);
  // Init and Run each add a segment for their vector, so two code segments make four bars.
  for (const char* segment : {"s0", "s1", "s2", "s3"}) {
    SCOPED_TRACE(segment);
    EXPECT_NE(page.html.find(std::string("<a href=\"#") + segment + "\"><rect class=\"seg\""), std::string::npos);
  }
  EXPECT_NE(page.html.find("<rect class=\"code\""), std::string::npos);
  EXPECT_NE(page.html.find("<rect class=\"text\""), std::string::npos);
  EXPECT_NE(page.html.find("<circle class=\"init\""), std::string::npos);
  EXPECT_NE(page.html.find("<circle class=\"run\""), std::string::npos);
}

TEST(StudyPage, SegmentsLoadedOverEachOtherStayApart) {
  const Bytes file = LoadFileBuilder()
                         .Segment(0x3000, {0xA9, 0x01, 0x60})
                         .Init(0x3000)
                         .Segment(0x3000, {0xEA, 0x4C, 0x00, 0x30})
                         .Run(0x3000);
  const Page page = PageOf(file);
  ExpectSoundStructure(page.html);
  EXPECT_EQ(ListingText(page.html), WithoutEmptyLines(page.listing));
  EXPECT_NE(page.html.find("id=\"r0-3000\""), std::string::npos);
  EXPECT_NE(page.html.find("id=\"r2-3000\""), std::string::npos);
  EXPECT_NE(page.html.find("- segment 2, load 3 of 4, over bytes loaded before</h3>"), std::string::npos);
  EXPECT_NE(page.html.find("loads over segment 0"), std::string::npos);
  // The map shows what the memory holds at the end, code of segment 2, and
  // hatches the bytes loaded more than once over it; the legend says so.
  EXPECT_NE(page.html.find("<a href=\"#r2-3000\"><rect class=\"code\" x=\"76\" y=\"100\" width=\"1.5\" height=\"24\">"
                           "<title>3000-3002: code, segment 2, over bytes loaded before</title>"),
            std::string::npos);
  EXPECT_NE(page.html.find("<title>3003: code, segment 2</title>"), std::string::npos);
  EXPECT_NE(page.html.find("<rect class=\"over\" x=\"76\" y=\"100\" width=\"1.5\" height=\"24\"/>"),
            std::string::npos);
  EXPECT_NE(page.html.find("<pattern id=\"reload\""), std::string::npos);
  EXPECT_NE(page.html.find("svg rect.over{fill:url(#reload);"), std::string::npos);
  EXPECT_NE(page.html.find("</span>loaded more than once (hatched over what the memory holds at the end)"),
            std::string::npos);
  // The init call's mark leads to the code it ran, the run address's to the
  // code over it.
  EXPECT_NE(page.html.find("<a href=\"#r0-3000\"><circle class=\"init\""), std::string::npos);
  EXPECT_NE(page.html.find("<a href=\"#r2-3000\"><circle class=\"run\""), std::string::npos);
}

// The rows of the map are labelled with whole addresses, in the room left of
// the cells; the listing wraps a long line within its column.
TEST(StudyPage, TheMapsRowsHaveTheirWholeAddressesAndLongLinesWrap) {
  const Page page = PageOf(hello);
  for (const char* row : {"$0000", "$1000", "$A000", "$F000"}) {
    SCOPED_TRACE(row);
    EXPECT_NE(page.html.find(std::string("\">") + row + "</text>"), std::string::npos);
  }
  EXPECT_NE(page.html.find("<rect class=\"ram\" x=\"76\" y=\"4\" width=\"128\""), std::string::npos);
  EXPECT_NE(page.html.find("pre.listing{white-space:pre-wrap;overflow-wrap:anywhere}"), std::string::npos);
}

TEST(StudyPage, AFaultShowsWhereTheLoadStops) {
  // The second segment announces 17 bytes, 2100 to 2110, and holds 2. Two marker bytes, a
  // four-byte header and one data byte come before it, so it starts at file offset 7, the [0007]
  // below.
  const Bytes file = LoadFileBuilder().Segment(0x2000, {0x60}).RawSegment(0x2100, 0x2110, {0x01, 0x02});
  const Page page = PageOf(file);
  ExpectSoundStructure(page.html);
  EXPECT_NE(page.html.find("<a class=\"fault\" href=\"#fault\">Error:  Truncated file:"), std::string::npos);
  EXPECT_NE(page.html.find("<p id=\"fault\" class=\"fault\">[0007] Error:  Truncated file:"), std::string::npos);
}

TEST(StudyPage, TheFileNameIsEscapedEverywhere) {
  const Page page = PageOf(hello, "<script>alert(\"x\")</script>&\x01.xex");
  // The structure check also looks for a raw script element, which an unescaped name would bring
  // in.
  ExpectSoundStructure(page.html);
  const std::string escaped = "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;&amp;\\x01.xex";
  EXPECT_NE(page.html.find("<title>" + escaped + " - Tolvane study view</title>"), std::string::npos);
  EXPECT_NE(page.html.find("<dd id=\"file-name\">" + escaped + "</dd>"), std::string::npos);
  // The hints' comment as -infoout writes it, with no control character.
  EXPECT_NE(page.html.find("; Tolvane -trace of &lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;&amp;?.xex\n"),
            std::string::npos);
}

}  // namespace

// A file of count one-byte segments into $A000 and $A001 by turns: each one a
// basic-area warning, each one over the bytes of the one before the last.
Bytes ManyBasicSegments(int count) {
  LoadFileBuilder builder;
  for (int i = 0; i < count; ++i) builder.Segment(static_cast<uint16_t>(0xA000 + (i & 1)), {0xEA});
  return builder;
}

std::size_t Count(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(StudyPage, AWarningCodeOfManyHasOneLineWithItsCountAndFirstOffsets) {
  for (const int count : {10, 11, 12}) {
    SCOPED_TRACE(count);
    const std::string page = PageOf(ManyBasicSegments(count)).html;
    EXPECT_EQ(Count(page, "<p><code>basic-area</code>"), count > 10 ? 1u : static_cast<std::size_t>(count));
    const std::string grouped = "<p><code>basic-area</code> " + std::to_string(count) +
                                " times, at [0002], [0007], [000C], [0011], [0016], [001B], [0020], [0025], [002A], "
                                "[002F], ...; the first: Segment A000-A000 loads into";
    EXPECT_EQ(page.find(grouped) != std::string::npos, count > 10);
    // The warnings of other codes keep their lines.
    EXPECT_EQ(Count(page, "<p><code>no-start</code> The file sets neither"), 1u);
  }
}

TEST(StudyPage, TheTableAndTheMapShowTheFirst10000SegmentsAndTheListingAll) {
  struct Case {
    int segments;
    std::size_t more;
  };
  for (const Case c : {Case{10000, 0}, Case{10003, 3}}) {
    SCOPED_TRACE(c.segments);
    const std::string page = PageOf(ManyBasicSegments(c.segments)).html;
    EXPECT_EQ(Count(page, "<tr><td class=\"n\"><a href=\"#s"), 10000u);
    EXPECT_EQ(Count(page, "<rect class=\"seg\""), 10000u);
    EXPECT_EQ(Count(page, "<tr><td colspan=\"5\">"), c.more > 0 ? 1u : 0u);
    if (c.more > 0) {
      EXPECT_NE(page.find("<tr><td colspan=\"5\">3 more segments, not in this table: each has its section in the "
                          "listing</td></tr>\n</tbody>"),
                std::string::npos);
    }
    EXPECT_EQ(Count(page, "<section id=\"s"), static_cast<std::size_t>(c.segments));
    EXPECT_EQ(MissingAnchors(page), std::vector<std::string>{});
  }
}

TEST(StudyPage, ComesInPartsThatMakeThePageAndStopsWhereOneIsRefused) {
  const Bytes file = ManyBasicSegments(20000);
  plan::ListingPlan plan;
  plan::HintError error;
  ASSERT_NE(plan::BuildListingPlan(file, {}, true, plan, error), 0);
  const analysis::FileAnalysis analysis = analysis::AnalyzeFile(file, {.executableAsLoadFile = true});
  const html::PageSource source{.name = "in.xex", .file = file, .plan = plan, .analysis = analysis};
  std::vector<std::string> parts;
  EXPECT_TRUE(html::StudyPage(source, [&](std::string_view part) {
    parts.emplace_back(part);
    return true;
  }));
  ASSERT_GT(parts.size(), 2u);
  std::string joined;
  for (const std::string& part : parts) {
    EXPECT_FALSE(part.empty());
    EXPECT_LT(part.size(), std::size_t{4} << 20);
    joined += part;
  }
  EXPECT_EQ(joined, PageText(source));
  std::size_t offered = 0;
  EXPECT_FALSE(html::StudyPage(source, [&](std::string_view) { return ++offered < 2; }));
  EXPECT_EQ(offered, 2u);
}
