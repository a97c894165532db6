#pragma once
// Checks of the study view's HTML page, shared by its unit and end-to-end
// tests: links that lead nowhere, ids given twice, and the listing's text as a
// reader sees it.

#include <string>
#include <vector>

// The targets of href="#x" with no id="x" in the page.
std::vector<std::string> MissingAnchors(const std::string& page);
// The ids that stand more than once.
std::vector<std::string> RepeatedIds(const std::string& page);
// How many times id="x" stands in the page.
std::size_t IdCount(const std::string& page, const std::string& id);
// The text of every <pre class="listing">, tags removed and the references
// &amp; &lt; &gt; &quot; &#39; read back, without empty lines.
std::string ListingText(const std::string& page);
// The listing lines of Tolvane's plain listing output: without the report's
// lines and empty lines.
std::string PlainListingLines(const std::string& out);
