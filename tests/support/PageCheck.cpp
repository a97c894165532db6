/*
 * String searches over a finished HTML page, with no parser behind them. The id and link checks
 * share one scan for attribute values and differ in how they count the results. Listing text
 * passes through a fixed order: cut out the marked blocks, drop the tags, decode the references,
 * drop the empty lines. No state is kept between calls.
 */
#include "support/PageCheck.h"

#include <map>
#include <set>
#include <sstream>

namespace {

// The values of attribute="..." in the page.
std::vector<std::string> Values(const std::string& page, const std::string& attribute) {
  std::vector<std::string> values;
  // The leading space keeps data-id="x" from counting as an id. A value runs to the next double
  // quote, so single-quoted attributes are not seen.
  const std::string lead = " " + attribute + "=\"";
  for (std::size_t at = page.find(lead); at != std::string::npos; at = page.find(lead, at + 1)) {
    const std::size_t start = at + lead.size();
    values.push_back(page.substr(start, page.find('"', start) - start));
  }
  return values;
}

std::string WithoutEmptyLines(const std::string& text) {
  std::istringstream lines(text);
  std::string line, kept;
  while (std::getline(lines, line)) {
    if (!line.empty()) kept += line + "\n";
  }
  return kept;
}

}  // namespace

std::vector<std::string> MissingAnchors(const std::string& page) {
  const std::vector<std::string> idList = Values(page, "id");
  const std::set<std::string> ids(idList.begin(), idList.end());
  std::set<std::string> missing;
  for (const std::string& href : Values(page, "href")) {
    // A link to other.html#x passes unchecked because its # is not the first character. The set
    // reports a target once, however many links use it.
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
      // The flag is set before the append and cleared after it, so both angle brackets go with the
      // tag.
      if (c == '<') inTag = true;
      if (!inTag) text += c;
      if (c == '>') inTag = false;
    }
    text += '\n';
  }
  // The ampersand comes last: &amp;lt; must end as the text &lt;, and decoding &amp; first would
  // carry it on to a bare <.
  const std::pair<const char*, const char*> references[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [reference, character] : references) {
    const std::string from = reference;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
      text.replace(at, from.size(), character);
  }
  return WithoutEmptyLines(text);
}

std::string PlainListingLines(const std::string& out) {
  std::istringstream lines(out);
  std::string line, kept;
  while (std::getline(lines, line)) {
    // The empty test must stay first, since line[0] is read after it.
    const bool report = line.empty() || line.rfind("Binary file:", 0) == 0 || line[0] == '[' ||
                        line.rfind("\t\t", 0) == 0 || line.rfind("     :", 0) == 0 || line == "Ok!" ||
                        line.rfind("Error:", 0) == 0 || line.rfind("Block:", 0) == 0 ||
                        line.rfind("Init :", 0) == 0 || line.rfind("Run  :", 0) == 0;
    if (!report) kept += line + "\n";
  }
  return kept;
}
