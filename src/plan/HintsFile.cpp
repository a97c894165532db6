/*
 * Turns the text of hints into the vectors of Hints and back again. ParseHints cuts the text into
 * lines and each line into views of its words, takes off an init-call prefix, and hands the rest
 * to ParseLine, which appends one item or returns an error text. Rules that need two items, such
 * as overlaps and repeated names, wait for CheckItems, which runs over what was gathered, either
 * when a line fails or at the end. The line and moment stored with the items serve those checks,
 * and FormatHints writes the item words from the tables used for reading.
 */
#include "plan/HintsFile.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

#include "text/Hex.h"
#include "plan/LabelNames.h"

namespace plan {

namespace {

// A range item's word and its kind. ParseLine looks the word up and KindWord goes the other way,
// so one row serves reading and writing; the error for an unknown item spells the words out by
// itself and has to be kept in step.
struct ItemWord {
  std::string_view word;
  HintKind kind;  // for the range items
};

constexpr std::array<ItemWord, 5> rangeItems{{
    {"code", HintKind::Code},
    {"data", HintKind::Data},
    {"text", HintKind::Text},
    {"words", HintKind::Words},
    {"screen", HintKind::Screen},
}};

std::string_view KindWord(HintKind kind) {
  for (const ItemWord& item : rangeItems) {
    if (item.kind == kind) return item.word;
  }
  return {};
}

// One to four hexadecimal digits, after an optional '$'.
std::optional<uint16_t> Address(std::string_view text) {
  if (!text.empty() && text[0] == '$') text.remove_prefix(1);
  const std::optional<uint32_t> value = text::ParseHex(text, 4);
  if (!value) return std::nullopt;
  return static_cast<uint16_t>(*value);
}

std::string Quoted(std::string_view text) {
  std::string quoted(1, '\'');
  quoted.append(text);
  quoted.push_back('\'');
  return quoted;
}

std::string Hex4(uint16_t value) { return text::Hex(value, 4); }

std::string LineRef(uint32_t line) { return "line " + std::to_string(line); }

// A comment's text goes into the listing as it is: printable characters, and
// none of what XA's preprocessor reads even in a comment (a backslash that
// joins lines, a "/*" that opens a C comment).
bool IsCommentText(std::string_view text) {
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
    // unsigned, they fail the one against '~'.
    if ((c < ' ' && c != '\t') || c > '~' || c == '\\') return false;
  }
  return text.find("/*") == std::string_view::npos;
}

// comment ADDR TEXT: the text runs from the word after the address to the
// line's end or its ';', without the blanks around it.
std::string ParseComment(const std::vector<std::string_view>& words, std::string_view content, uint32_t line,
                         uint32_t moment, Hints& hints) {
  if (words.size() < 2) return "missing address after 'comment'";
  const auto address = Address(words[1]);
  if (!address) return Quoted(words[1]) + " is no hexadecimal address";
  if (words.size() < 3) return "missing text after 'comment'";
  // The words are views into content, so the difference of pointers gives offsets in the line.
  // Cutting there instead of joining the words keeps the blanks between them: "comment 2000 wait
  // here ; x" stores "wait  here".
  const std::size_t from = static_cast<std::size_t>(words[2].data() - content.data());
  const std::size_t to = static_cast<std::size_t>(words.back().data() + words.back().size() - content.data());
  const std::string_view text = content.substr(from, to - from);
  if (!IsCommentText(text)) return "the comment may hold only printable characters, and no '\\' or '/*'";
  hints.comments.push_back({*address, std::string(text), line, moment});
  return {};
}

// The ends of inline data a word names; a count is a decimal number.
struct InlineWord {
  std::string_view word;
  trace::InlineEnd end;
};

constexpr std::array<InlineWord, 3> inlineEnds{{
    {"zero", trace::InlineEnd::Zero},
    {"eol", trace::InlineEnd::EndOfLine},
    {"bit7", trace::InlineEnd::Bit7},
}};

std::optional<trace::InlineRule> InlineEndOf(std::string_view word) {
  for (const InlineWord& end : inlineEnds) {
    if (word == end.word) return trace::InlineRule{end.end};
  }
  // Three digits at most keep std::stoi from overflowing, and the digit test keeps it from
  // throwing or from taking a sign. 255 passes, 256 and 0 are refused below, and 007 counts as 7.
  if (word.empty() || word.size() > 3 || word.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  const int count = std::stoi(std::string(word));
  if (count < 1 || count > 255) return std::nullopt;
  return trace::InlineRule{trace::InlineEnd::Count, static_cast<uint8_t>(count)};
}

// The inverse of InlineEndOf: a rule whose end has a word gives the word, else its count in
// decimal, so 007 comes back as 7.
std::string InlineText(trace::InlineRule rule) {
  for (const InlineWord& end : inlineEnds) {
    if (rule.end == end.end) return std::string(end.word);
  }
  return std::to_string(rule.count);
}

// inline ADDR END
std::string ParseInline(const std::vector<std::string_view>& words, uint32_t line, uint32_t moment, Hints& hints) {
  if (words.size() < 2) return "missing address after 'inline'";
  const auto address = Address(words[1]);
  if (!address) return Quoted(words[1]) + " is no hexadecimal address";
  if (words.size() < 3) return "missing end after 'inline' (a count from 1 to 255, zero, eol or bit7)";
  if (words.size() > 3) return "unexpected " + Quoted(words[3]) + " after the inline item";
  const auto rule = InlineEndOf(words[2]);
  if (!rule) return Quoted(words[2]) + " is no end of inline data (a count from 1 to 255, zero, eol or bit7)";
  hints.inlines.push_back({*address, *rule, line, moment});
  return {};
}

// Parses one line into hints; returns the error text, or empty.
std::string ParseLine(const std::vector<std::string_view>& words, std::string_view content, uint32_t line,
                      uint32_t moment, NameTest systemName, Hints& hints) {
  // words has at least one entry: ParseHints skips blank lines, and ParseMoment refuses a prefix
  // with nothing after it. An item is appended only after all its checks, so a failing line leaves
  // hints as it was.
  const std::string_view item = words[0];
  if (item == "comment") return ParseComment(words, content, line, moment, hints);
  // count includes the item's own word: for "entry 2000 2100" it is 2, and words[2], the first one
  // too many, is named in the error.
  const auto expect = [&](std::size_t count, const char* missing) -> std::string {
    if (words.size() < count) return std::string("missing ") + missing + " after " + Quoted(item);
    if (words.size() > count) return "unexpected " + Quoted(words[count]) + " after the " + std::string(item) + " item";
    return {};
  };
  // FIRST-LAST, into first and last; returns the error text, or empty.
  const auto rangeOf = [](std::string_view text, uint16_t& first, uint16_t& last) -> std::string {
    const std::size_t dash = text.find('-');
    const auto from = dash == std::string_view::npos ? std::nullopt : Address(text.substr(0, dash));
    const auto to = dash == std::string_view::npos ? std::nullopt : Address(text.substr(dash + 1));
    if (!from || !to) return Quoted(text) + " is no range FIRST-LAST of hexadecimal addresses";
    if (*to < *from) return "range " + std::string(text) + " ends before it begins";
    first = *from;
    last = *to;
    return {};
  };
  for (const ItemWord& range : rangeItems) {
    if (item != range.word) continue;
    if (std::string error = expect(2, "range FIRST-LAST"); !error.empty()) return error;
    uint16_t first = 0, last = 0;
    if (std::string error = rangeOf(words[1], first, last); !error.empty()) return error;
    hints.ranges.push_back({range.kind, first, last, line, moment});
    return {};
  }
  if (item == "runs") {
    if (words.size() < 2) return "missing range FIRST-LAST after 'runs'";
    uint16_t first = 0, last = 0;
    if (std::string error = rangeOf(words[1], first, last); !error.empty()) return error;
    if (words.size() < 3 || words[2] != "at") return "missing 'at ADDRESS' after the range of 'runs'";
    if (std::string error = expect(4, "address"); !error.empty()) return error;
    const auto at = Address(words[3]);
    if (!at) return Quoted(words[3]) + " is no hexadecimal address";
    // Reckoned in 32 bits, since 16 would wrap. 2000-2FFF at F000 ends at F000 + 0FFF = FFFF and
    // passes; at F001 it would end at 10000 and is refused.
    if (uint32_t{*at} + (last - first) > 0xFFFF)
      return "the code of " + std::string(words[1]) + " would run past $FFFF at " + Hex4(*at);
    if (*at == first) return "the code of " + std::string(words[1]) + " runs where it loads";
    hints.runs.push_back({first, last, *at, line, moment});
    return {};
  }
  if (item == "entry") {
    if (std::string error = expect(2, "address"); !error.empty()) return error;
    const auto address = Address(words[1]);
    if (!address) return Quoted(words[1]) + " is no hexadecimal address";
    hints.entries.push_back({*address, line, moment});
    return {};
  }
  if (item == "inline") return ParseInline(words, line, moment, hints);
  if (item == "label") {
    if (words.size() < 2) return "missing address after 'label'";
    const auto address = Address(words[1]);
    if (!address) return Quoted(words[1]) + " is no hexadecimal address";
    if (std::string error = expect(3, "name"); !error.empty()) return error;
    const std::string_view name = words[2];
    // The shape is tested first, then three ways in which a well-formed name can clash: with the
    // L2000 form, with a word of the assemblers, and with a system name, where a null systemName
    // skips the test.
    if (!IsLabelName(name))
      return Quoted(name) + " is no label name (a letter or '_', then letters, digits or '_', " +
             std::to_string(labelNameLimit) + " at most)";
    if (HasGeneratedForm(name)) return Quoted(name) + " has the form of the listing's own labels";
    if (IsReservedWord(name)) return Quoted(name) + " is a word of the assemblers";
    if (systemName != nullptr && systemName(name, *address)) return Quoted(name) + " is an Atari system name";
    hints.labels.push_back({*address, std::string(name), line, moment});
    return {};
  }
  return "unknown item " + Quoted(item) + " (code, data, text, words, screen, entry, inline, label, comment or runs)";
}

// "at init N:" before an item: N counts the init calls from 1. Takes the
// three words off the front; returns the error text, or empty.
std::string ParseMoment(std::vector<std::string_view>& words, uint32_t& moment) {
  if (words.size() < 2 || words[1] != "init") return "missing 'init N:' after 'at'";
  if (words.size() < 3) return "missing init call after 'at init' (a number from 1, then ':')";
  const std::string_view number = words[2];
  // Words are never empty, so size() - 1 cannot wrap. The colon must touch the number and end the
  // word: "2:" passes, "2 :" and "2:entry" do not.
  const std::string_view digits = number.substr(0, number.size() - 1);
  // Five digits at most fit in uint32_t. A leading zero is refused, which also keeps out 0, the
  // moment that stands for the end of loading.
  if (number.back() != ':' || digits.empty() || digits.size() > 5 || digits[0] == '0' ||
      digits.find_first_not_of("0123456789") != std::string_view::npos)
    return Quoted(number) + " is no init call (a number from 1, then ':')";
  moment = static_cast<uint32_t>(std::stoul(std::string(digits)));
  words.erase(words.begin(), words.begin() + 3);
  if (words.empty()) return "missing item after 'at init " + std::string(number) + "'";
  return {};
}

std::string MomentPrefix(uint32_t moment) {
  return moment == 0 ? std::string() : "at init " + std::to_string(moment) + ": ";
}

// The errors between items, each on the later line of the two.
// lineFollows: a line after these items has an error.
std::optional<HintError> CheckItems(const Hints& hints, bool lineFollows) {
  std::optional<HintError> first;
  const auto report = [&first](uint32_t line, std::string text) {
    if (!first || line < first->line) first = HintError{line, std::move(text)};
  };
  // A copy is sorted, so that hints keeps the file's order, on which the checks of inline items
  // and labels below rely.
  std::vector<HintRange> sorted = hints.ranges;
  // The ranges of one moment are held against each other only.
  std::sort(sorted.begin(), sorted.end(), [](const HintRange& a, const HintRange& b) {
    return std::tuple(a.moment, a.first, a.line) < std::tuple(b.moment, b.first, b.line);
  });
  const HintRange* reaching = nullptr;  // of the ranges so far, the one that reaches farthest
  for (const HintRange& range : sorted) {
    if (reaching != nullptr && reaching->moment != range.moment) reaching = nullptr;
    // Comparing with the neighbour alone would miss some overlaps: after 2000-2FFF and 2100-21FF,
    // the range 2800-28FF still meets the first, so reaching stays on 2000-2FFF.
    if (reaching != nullptr && range.first <= reaching->last) {
      const HintRange& later = range.line > reaching->line ? range : *reaching;
      const HintRange& earlier = range.line > reaching->line ? *reaching : range;
      report(later.line, "range " + Hex4(later.first) + "-" + Hex4(later.last) + " overlaps the range of " +
                             LineRef(earlier.line));
    }
    if (reaching == nullptr || range.last > reaching->last) reaching = &range;
  }
  for (const HintEntry& entry : hints.entries) {
    // The range that begins last at or before the entry; where ranges overlap,
    // that is reported already.
    auto after = std::upper_bound(sorted.begin(), sorted.end(), std::pair(entry.moment, entry.address),
                                  [](const auto& at, const HintRange& range) {
                                    return at < std::pair(range.moment, range.first);
                                  });
    // begin() means that no range sorts at or before the entry. Otherwise the one found can still
    // have a lower moment, hence the test of the moment below. With data 2000-20FF, an entry at
    // 2080 is an error and one at 2100 is not.
    if (after == sorted.begin()) continue;
    const HintRange& range = *(after - 1);
    if (range.moment == entry.moment && range.kind != HintKind::Code && entry.address <= range.last)
      report(entry.line, "entry " + Hex4(entry.address) + " lies in the " + std::string(KindWord(range.kind)) +
                             " range of " + LineRef(range.line));
  }
  std::map<std::pair<uint32_t, uint16_t>, const HintInline*> inlineAt;
  for (const HintInline& routine : hints.inlines) {
    const auto [at, added] = inlineAt.emplace(std::pair(routine.moment, routine.address), &routine);
    if (!added)
      report(routine.line, "a second inline item for " + Hex4(routine.address) + ", after the one of " +
                               LineRef(at->second->line));
  }
  std::vector<HintRuns> runs = hints.runs;
  std::sort(runs.begin(), runs.end(), [](const HintRuns& a, const HintRuns& b) {
    return std::tuple(a.moment, a.first, a.line) < std::tuple(b.moment, b.first, b.line);
  });
  // Neighbours are enough here: if a later item of the moment begins within runs[i - 1], the one
  // right after it does too, so any overlap makes some pair of neighbours overlap. Only the ranges
  // where the bytes load are compared, not the places they run at.
  for (std::size_t i = 1; i < runs.size(); ++i) {
    const HintRuns& earlier = runs[i - 1].line < runs[i].line ? runs[i - 1] : runs[i];
    const HintRuns& later = runs[i - 1].line < runs[i].line ? runs[i] : runs[i - 1];
    if (runs[i].moment == runs[i - 1].moment && runs[i].first <= runs[i - 1].last)
      report(later.line, "runs " + Hex4(later.first) + "-" + Hex4(later.last) + " overlaps the runs item of " +
                             LineRef(earlier.line));
  }
  // Two items may name the two labels of an address where the code of two
  // moments sees two segments; whether it does, the plan tells. In a file
  // with another error, the second item is one as well, as it always was.
  std::optional<HintError> second;
  std::optional<HintError> third;
  std::map<uint16_t, std::vector<const HintLabel*>> byAddress;
  for (const HintLabel& label : hints.labels) {
    // named holds the items seen before this one, so size 1 means that this is the second and 2
    // that it is the third. The moment is not part of the key.
    std::vector<const HintLabel*>& named = byAddress[label.address];
    if (named.size() == 1 && (!second || label.line < second->line))
      second = HintError{label.line, "a second label for " + Hex4(label.address) + ", after the one of " +
                                         LineRef(named[0]->line)};
    if (named.size() == 2 && (!third || label.line < third->line))
      third = HintError{label.line, "a third label for " + Hex4(label.address) + ", after those of lines " +
                                        std::to_string(named[0]->line) + " and " + std::to_string(named[1]->line)};
    named.push_back(&label);
  }
  std::map<std::string, const HintLabel*> byName;
  for (const HintLabel& label : hints.labels) {
    // Upper case makes Loop and LOOP one key. Neither address nor moment counts, so giving the
    // same name twice for one address is an error too.
    std::string key = label.name;
    std::transform(key.begin(), key.end(), key.begin(), [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    const auto [at, added] = byName.emplace(key, &label);
    if (!added) report(label.line, "the name " + Quoted(label.name) + " is given on " + LineRef(at->second->line) + " already");
  }
  // A second label is an error only beside another one: first, or the failing line that ParseHints
  // tells of through lineFollows. It wins over first when it stands on the same or a lower line. A
  // file with nothing but second labels to remark on passes here, while a third label is returned
  // when nothing else is wrong.
  if (second && (first || lineFollows) && (!first || second->line <= first->line)) return second;
  return first ? first : third;
}

}  // namespace

// Returns views into line, so the text behind it must outlive them. A line that is blank or holds
// only a comment gives an empty vector.
std::vector<std::string_view> Words(std::string_view line) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  line = line.substr(0, line.find(';'));
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && blank(line[at])) ++at;
    const std::size_t start = at;
    while (at < line.size() && !blank(line[at])) ++at;
    if (at > start) words.push_back(line.substr(start, at - start));
  }
  return words;
}

// Starts from empty hints. After a return of 0, hints holds the items read so far, with no label
// marked second; after 1, error is untouched.
int ParseHints(std::string_view text, NameTest systemName, Hints& hints, HintError& error) {
  hints = Hints{};
  uint32_t line = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    ++line;
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view content = text.substr(at, end - at);
    if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
    // With no final newline this lands beyond text.size() and ends the loop; a newline at the end
    // of the text adds no further line.
    at = end + 1;
    std::vector<std::string_view> words = Words(content);
    if (words.empty()) continue;
    uint32_t moment = 0;
    std::string problem = words[0] == "at" ? ParseMoment(words, moment) : std::string();
    if (problem.empty()) problem = ParseLine(words, content, line, moment, systemName, hints);
    if (!problem.empty()) {
      // The lines before it may hold an error between their items.
      const auto earlier = CheckItems(hints, true);
      error = earlier ? *earlier : HintError{line, std::move(problem)};
      return 0;
    }
  }
  if (auto problem = CheckItems(hints, false)) {
    error = *problem;
    return 0;
  }
  // Marked only once the checks have passed, which leave at most two labels to an address: the
  // first in the file gets false, the next true, whatever their moments.
  std::set<uint16_t> named;
  for (HintLabel& label : hints.labels) label.second = !named.insert(label.address).second;
  return 1;
}

// Only the ranges are sorted, in a copy; moment 0 sorts first, which puts those of the end ahead.
// The other kinds keep the order they have in hints. The line numbers are not written, and neither
// are the original and atari names of a label.
std::string FormatHints(const Hints& hints, std::string_view comment) {
  std::string text = "; " + std::string(comment) + "\n";
  std::vector<HintRange> ranges = hints.ranges;
  std::sort(ranges.begin(), ranges.end(), [](const HintRange& a, const HintRange& b) {
    return std::pair(a.moment, a.first) < std::pair(b.moment, b.first);
  });
  for (const HintRange& range : ranges)
    text += MomentPrefix(range.moment) + std::string(KindWord(range.kind)) + " " + Hex4(range.first) + "-" +
            Hex4(range.last) + "\n";
  for (const HintEntry& entry : hints.entries) text += MomentPrefix(entry.moment) + "entry " + Hex4(entry.address) + "\n";
  for (const HintInline& routine : hints.inlines)
    text += MomentPrefix(routine.moment) + "inline " + Hex4(routine.address) + " " + InlineText(routine.rule) + "\n";
  for (const HintLabel& label : hints.labels)
    text += MomentPrefix(label.moment) + "label " + Hex4(label.address) + " " + label.name + "\n";
  for (const HintComment& comment : hints.comments)
    text += MomentPrefix(comment.moment) + "comment " + Hex4(comment.address) + " " + comment.text + "\n";
  for (const HintRuns& runs : hints.runs)
    text += MomentPrefix(runs.moment) + "runs " + Hex4(runs.first) + "-" + Hex4(runs.last) + " at " + Hex4(runs.at) +
            "\n";
  return text;
}

}  // namespace plan
