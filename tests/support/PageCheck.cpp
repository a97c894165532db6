/*
 * Reads the study view's page and the plain listing back as text, so that a test can hold one
 * against the other. The page is searched as a string, not parsed as HTML, so tags and attributes
 * are found only in the exact spelling the searches use. ListingText and PlainListingLines bring
 * the two listings to one form, ListingUses and PageUses bring the labels' uses to one map. The
 * sample program and its hints at the end belong together, as the hints name addresses inside the
 * program.
 */
#include "support/PageCheck.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

namespace {

// The values of attribute="..." in the page.
std::vector<std::string> Values(const std::string& page, const std::string& attribute) {
  // The space before the name keeps an attribute such as data-id from being taken for id.
  std::vector<std::string> values;
  const std::string lead = " " + attribute + "=\"";
  for (std::size_t at = page.find(lead); at != std::string::npos; at = page.find(lead, at + 1)) {
    const std::size_t start = at + lead.size();
    values.push_back(page.substr(start, page.find('"', start) - start));
  }
  return values;
}

std::vector<std::string> Lines(const std::string& text) {
  std::istringstream stream(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

std::string Hex4(unsigned value) {
  // The mask leaves four digits at most, so they and the closing zero fit: 0x12040 gives "2040".
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
  return text;
}

bool IsName(const std::string& text) {
  // isalpha and isalnum are undefined for the negative values a plain char can hold, hence the
  // casts. A leading digit or underscore is refused.
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  for (const char c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

std::string WithoutTags(const std::string& markup) {
  std::string text;
  bool inTag = false;
  for (const char c : markup) {
    // The order of the three tests drops both angle brackets along with what stands between them.
    if (c == '<') inTag = true;
    if (!inTag) text += c;
    if (c == '>') inTag = false;
  }
  return text;
}

// The uses of a kind cut as the listing's comment cuts them.
constexpr std::size_t usesShown = 8;

std::string WithoutEmptyLines(const std::string& text) {
  std::istringstream lines(text);
  std::string line, kept;
  while (std::getline(lines, line)) {
    // Each kept line gets a line feed, even a last one that had none, so that texts from different
    // sources compare equal.
    if (!line.empty()) kept += line + "\n";
  }
  return kept;
}

}  // namespace

std::vector<std::string> MissingAnchors(const std::string& page) {
  const std::vector<std::string> idList = Values(page, "id");
  const std::set<std::string> ids(idList.begin(), idList.end());
  // A set, so a target that several links miss is reported once; the result is sorted and keeps
  // the leading #.
  std::set<std::string> missing;
  for (const std::string& href : Values(page, "href")) {
    if (href.rfind('#', 0) == 0 && ids.count(href.substr(1)) == 0) missing.insert(href);
  }
  return {missing.begin(), missing.end()};
}

std::vector<std::string> RepeatedIds(const std::string& page) {
  std::map<std::string, int> counts;
  for (const std::string& id : Values(page, "id")) ++counts[id];
  std::vector<std::string> repeated;
  for (const auto& [id, count] : counts) {
    if (count > 1) repeated.push_back(id);
  }
  return repeated;
}

std::size_t IdCount(const std::string& page, const std::string& id) {
  std::size_t count = 0;
  for (const std::string& value : Values(page, "id")) count += value == id;
  return count;
}

std::string ListingText(const std::string& page) {
  std::string text;
  const std::string open = "<pre class=\"listing\">";
  for (std::size_t at = page.find(open); at != std::string::npos; at = page.find(open, at + 1)) {
    const std::size_t end = page.find("</pre>", at);
    bool inTag = false;
    for (std::size_t i = at + open.size(); i < end; ++i) {
      const char c = page[i];
      if (c == '<') inTag = true;
      if (!inTag) text += c;
      if (c == '>') inTag = false;
    }
    // Parts the last line of one block from the first of the next; an empty line that this makes
    // is taken out at the end.
    text += '\n';
  }
  // Tags are already gone, so a less-than sign read back here cannot open one. The ampersand comes
  // last: an escaped ampersand before "lt;" has to stay as that text and not turn into a less-than
  // sign.
  const std::pair<const char*, const char*> references[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [reference, character] : references) {
    const std::string from = reference;
    // Going on from at + 1 passes over the character just put in, so it is not read as the start
    // of another reference.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
      text.replace(at, from.size(), character);
  }
  return WithoutEmptyLines(text);
}

std::string PlainListingLines(const std::string& out) {
  std::istringstream lines(out);
  std::string line, kept;
  while (std::getline(lines, line)) {
    // Report lines are known by how they begin, so a new kind of report line needs its beginning
    // added here or it counts as listing.
    const bool report = line.empty() || line.rfind("Binary file:", 0) == 0 || line[0] == '[' ||
                        line.rfind("\t\t", 0) == 0 || line.rfind("     :", 0) == 0 || line == "Ok!" ||
                        line.rfind("Error:", 0) == 0 || line.rfind("Block:", 0) == 0 ||
                        line.rfind("Init :", 0) == 0 || line.rfind("Run  :", 0) == 0;
    if (!report) kept += line + "\n";
  }
  return kept;
}

LabelUses ListingUses(const std::string& listing, std::span<const std::string_view> phrases) {
  const std::vector<std::string> lines = Lines(listing);
  // Where the listing defines each label: on the line after NAME:, or as
  // NAME = BASE+d or NAME = $XXXX.
  std::map<std::string, unsigned> addresses;
  // The first pass gathers all addresses, because a comment may name a label that is defined
  // further down.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.size() > 1 && line.back() == ':' && IsName(line.substr(0, line.size() - 1)) && i + 1 < lines.size()) {
      // The next line opens with its address in four hexadecimal digits: "print:" before a line
      // starting "2030" gives 0x2030.
      addresses[line.substr(0, line.size() - 1)] = std::stoul(lines[i + 1].substr(0, 4), nullptr, 16);
      continue;
    }
    const std::size_t equals = line.find(" = ");
    if (equals == std::string::npos || !IsName(line.substr(0, equals))) continue;
    const std::string value = line.substr(equals + 3);
    const std::size_t plus = value.find('+');
    if (value[0] == '$') {
      addresses[line.substr(0, equals)] = std::stoul(value.substr(1), nullptr, 16);
    } else if (plus != std::string::npos) {
      // The offset is decimal, unlike the $ form: "table+10" with table at $2000 gives $200A. The
      // base must be defined on an earlier line, or at() throws.
      addresses[line.substr(0, equals)] = addresses.at(value.substr(0, plus)) + std::stoul(value.substr(plus + 1));
    }
  }
  LabelUses uses;
  std::vector<std::string> pending;
  for (const std::string& line : lines) {
    bool isUse = false;
    for (const std::string_view phrase : phrases) {
      const std::string lead = "; " + std::string(phrase) + " ";
      if (line.rfind(lead, 0) != 0) continue;
      isUse = true;
      std::string words(phrase);
      std::string list = line.substr(lead.size());
      // The closing "and N more" is cut off before the list is split at its commas, and put back
      // unchanged.
      const std::size_t more = list.find(" and ");
      const std::string counted = more == std::string::npos ? "" : list.substr(more);
      list = list.substr(0, more);
      for (std::size_t from = 0, count = 0; from < list.size(); ++count) {
        const std::size_t comma = std::min(list.find(", ", from), list.size());
        const std::string use = list.substr(from, comma - from);
        words += count == 0 ? " " : ", ";
        // With the phrase "used by" and vbi at $2040, "; used by $2010, vbi and 3 more" becomes
        // "used by 2010, 2040 and 3 more". A label with no known address makes at() throw.
        words += use[0] == '$' ? use.substr(1) : Hex4(addresses.at(use));
        from = comma + 2;
      }
      pending.push_back(words + counted);
    }
    // Comments of several kinds pile up until the first line that is not one; that line names the
    // label they all belong to.
    if (isUse || pending.empty()) continue;
    // The label after the comments: "NAME:" or "NAME = BASE+d".
    uses[line.substr(0, line.find_first_of(": "))] = pending;
    pending.clear();
  }
  return uses;
}

LabelUses PageUses(const std::string& page) {
  LabelUses uses;
  // Leaves out whatever stands before the heading of the labels. Without that heading find gives
  // npos and substr throws.
  const std::string table = page.substr(page.find("<h2 id=\"labels\">"));
  const std::string row = "<tr id=\"x";
  const std::string cell = "<td class=\"n\">";
  for (std::size_t at = table.find(row); at != std::string::npos; at = table.find(row, at + 1)) {
    const std::size_t rowEnd = table.find("</tr>", at);
    const std::size_t nameAt = table.find(cell, at) + cell.size();
    const std::string name = WithoutTags(table.substr(nameAt, table.find("</td>", nameAt) - nameAt));
    // The bound keeps the next row's paragraphs from going to this name. A row without paragraphs
    // makes no entry, just as a label without comments makes none in ListingUses.
    for (std::size_t p = table.find("<p>", at); p < rowEnd; p = table.find("<p>", p + 1)) {
      // "phrase XXXX, XXXX": the phrase ends before the first use.
      const std::string text = WithoutTags(table.substr(p + 3, table.find("</p>", p) - p - 3));
      // In "used by 2010, 2040" the text before the first comma is "used by 2010", and its last
      // space ends the phrase.
      const std::size_t phraseEnd = text.substr(0, text.find(", ")).rfind(' ');
      std::string words = text.substr(0, phraseEnd);
      std::size_t count = 0;
      for (std::size_t from = phraseEnd + 1; from < text.size(); ++count) {
        const std::size_t comma = std::min(text.find(", ", from), text.size());
        // Uses past the eighth are counted but not copied: 11 uses give eight addresses and "and 3
        // more".
        if (count < usesShown) words += (count == 0 ? " " : ", ") + text.substr(from, comma - from);
        from = comma + 2;
      }
      if (count > usesShown) words += " and " + std::to_string(count - usesShown) + " more";
      uses[name].push_back(words);
    }
  }
  return uses;
}

Bytes ProgramWithEveryList() {
  // The runs of zeros keep print at $2030, vbi at $2040, dli at $2044 and the text at $2050, where
  // the operands and the word table point. A change of length before them has to be made up in the
  // zeros.
  const Bytes code = Join({{0xA9, 0x40, 0x8D, 0x24, 0x02,  // 2000 LDA #<vbi, STA VVBLKD
                            0xA9, 0x20, 0x8D, 0x25, 0x02,  // 2005 LDA #>vbi, STA VVBLKD+1
                            0xA0, 0x44, 0xA2, 0x20,        // 200A LDY #<dli, LDX #>dli
                            0xA9, 0x06, 0x20, 0x5C, 0xE4,  // 200E LDA #6, JSR SETVBV
                            0xA9, 0x44, 0x8D, 0x00, 0x02,  // 2013 LDA #<dli, STA VDSLST
                            0x20, 0x30, 0x20,              // 2018 JSR print
                            0x6C, 0x0A, 0x00,              // 201B JMP (DOSVEC)
                            0x40, 0x20, 0x44, 0x20,        // 201E the words vbi, dli
                            0x33, 0x23, 0x32, 0x25, 0x25, 0x2E,  // 2022 SCREEN in screen codes
                            0, 0, 0, 0, 0, 0, 0, 0,
                            0xA2, 0x00, 0xBD, 0x50, 0x20,  // 2030 print: LDX #0, LDA text,X
                            0xF0, 0x01, 0x00, 0x60,        // 2035 BEQ 2038, BRK, RTS
                            0, 0, 0, 0, 0, 0, 0,
                            0x4C, 0x62, 0xE4, 0x00,        // 2040 vbi: JMP XITVBV
                            0x48, 0x68, 0x40,              // 2044 dli: PHA, PLA, RTI
                            0, 0, 0, 0, 0, 0, 0, 0, 0},
                           TextBytes("HELLO, ATARI"),
                           {0x9B}});
  return LoadFileBuilder()
      .Segment(0x2000, code)
      .Segment(0x2100, {0x20, 0x00, 0x50, 0xA9, 0x01, 0x00})  // JSR $5000, LDA #1, BRK
      .Init(0x2100)
      .Run(0x2000);
}

// The ranges include their last address and must follow the layout above. $0600 lies outside both
// segments, so page6 names memory that they do not load.
const char everyListHints[] =
    "words 201E-2021\n"
    "screen 2022-2027\n"
    "label 2030 print\n"
    "label 0600 page6\n";
