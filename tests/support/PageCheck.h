#pragma once
// Checks of the study view's HTML page, shared by its unit and end-to-end
// tests: links that lead nowhere, ids given twice, the listing's text as a
// reader sees it, and the uses of the labels.

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/LoadFileBuilder.h"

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

// Who uses each label, by its name: for each kind a "phrase address, address",
// with every use as its address in hexadecimal.
using LabelUses = std::map<std::string, std::vector<std::string>>;
// As the plain listing's comments before each label tell them, where phrases
// are the comments' words of the kinds: a use that the listing names by its
// label is the address where the listing defines that label, and a kind of
// many uses ends in "and N more".
LabelUses ListingUses(const std::string& listing, std::span<const std::string_view> phrases);
// As the page's table of labels tells them, with the uses of a kind past the
// eighth counted as the listing counts them.
LabelUses PageUses(const std::string& page);

// A program with something in every list of the page: it installs a deferred
// vertical blank routine by its own stores, an immediate one through SETVBV
// and the low byte of a display list interrupt, calls a routine that prints a
// text and on one way runs into a BRK that is no code, jumps through DOSVEC;
// an init routine calls memory that nothing loads and breaks.
Bytes ProgramWithEveryList();
// Its hints: two names, a table of words and a text in screen codes.
extern const char everyListHints[];
