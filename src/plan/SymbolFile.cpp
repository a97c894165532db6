#include "plan/SymbolFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <set>
#include <string>

#include "plan/LabelNames.h"
#include "text/Hex.h"

namespace plan {

namespace {

// The one word of text, or empty.
std::string_view Trimmed(std::string_view text) {
  const std::vector<std::string_view> words = Words(text);
  return words.size() == 1 ? words[0] : std::string_view();
}

// A value of up to eight hexadecimal digits; one past $FFFF (a size, a
// constant) names no address and is skipped by the caller.
std::optional<uint32_t> Value(std::string_view text) { return text::ParseHex(text, 8); }

constexpr uint32_t skipped = 0x10000;

// A line's value and name.
struct LineName {
  uint32_t value = 0;
  std::string_view name;
};

// The linker's own names, __CODE_LOAD__ and the like: bounds of segments and
// memory areas, and values of its configuration.
bool IsLinkerName(std::string_view name) {
  return name.size() > 4 && name.starts_with("__") && name.ends_with("__");
}

// Of those, the ones that count bytes or things, and name no address.
bool IsLinkerCount(std::string_view name) {
  constexpr std::array<std::string_view, 3> endings{"SIZE__", "_FILEOFFS__", "_COUNT__"};
  return IsLinkerName(name) &&
         std::any_of(endings.begin(), endings.end(), [name](std::string_view end) { return name.ends_with(end); });
}

// al 00206F ._bump; a count of the linker's is no address and skipped.
std::optional<LineName> Ld65Line(const std::vector<std::string_view>& words) {
  if (words.size() != 3 || words[0] != "al") return std::nullopt;
  const auto value = Value(words[1]);
  std::string_view name = words[2];
  if (!name.empty() && name[0] == '.') name.remove_prefix(1);
  if (!value || name.empty()) return std::nullopt;
  return LineName{IsLinkerCount(name) ? skipped : *value, name};
}

// label 2000 START, as the hints file has it ('$' allowed).
std::optional<LineName> HintsLine(const std::vector<std::string_view>& words) {
  if (words.size() != 3 || words[0] != "label") return std::nullopt;
  std::string_view digits = words[1];
  if (!digits.empty() && digits[0] == '$') digits.remove_prefix(1);
  const auto value = text::ParseHex(digits, 4);
  if (!value) return std::nullopt;
  return LineName{*value, words[2]};
}

// _main, 0x2000, 0, 0x0000
std::optional<LineName> XaLine(std::string_view line) {
  const std::size_t comma = line.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::string_view name = Trimmed(line.substr(0, comma));
  std::string_view rest = line.substr(comma + 1);
  std::string_view value = Trimmed(rest.substr(0, rest.find(',')));
  if (name.empty() || value.substr(0, 2) != "0x") return std::nullopt;
  const auto parsed = Value(value.substr(2));
  if (!parsed || rest.find(',') == std::string_view::npos) return std::nullopt;
  return LineName{*parsed, name};
}

// n       2008 MSG: the flags may be blank.
std::optional<LineName> XasmLine(const std::vector<std::string_view>& words) {
  if (words.size() < 2 || words.size() > 3) return std::nullopt;
  const auto value = Value(words[words.size() - 2]);
  if (!value) return std::nullopt;
  return LineName{*value, words.back()};
}

std::string_view LineContent(std::string_view text, std::size_t at, std::size_t& next) {
  std::size_t end = text.find('\n', at);
  if (end == std::string_view::npos) end = text.size();
  next = end + 1;
  std::string_view content = text.substr(at, end - at);
  if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
  return content;
}

constexpr std::string_view xasmTable = "Label table:";

bool IsNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

std::string Folded(std::string_view name) {
  std::string key(name);
  std::transform(key.begin(), key.end(), key.begin(),
                 [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
  return key;
}

}  // namespace

int ParseSymbolFile(std::string_view text, std::vector<HintLabel>& names, HintError& error) {
  names.clear();
  // An xasm listing holds the source before its table: only the table counts.
  bool xasm = false;
  uint32_t tableLine = 0;
  for (std::size_t at = 0, next = 0; at < text.size() && !xasm; at = next) {
    ++tableLine;
    xasm = LineContent(text, at, next).starts_with(xasmTable);
  }
  uint32_t line = 0;
  for (std::size_t at = 0, next = 0; at < text.size(); at = next) {
    ++line;
    std::string_view content = LineContent(text, at, next);
    if (xasm && line <= tableLine) continue;
    const std::vector<std::string_view> words = Words(content);
    if (words.empty()) continue;
    std::optional<LineName> found;
    if (xasm) {
      found = XasmLine(words);
    } else {
      found = Ld65Line(words);
      if (!found) found = HintsLine(words);
      if (!found) found = XaLine(content);
    }
    if (!found) {
      error = {line, xasm ? "no label of xasm's table (flags, a hexadecimal value, a name)"
                          : "no line of a symbol file (ld65 -Ln, xasm /t, xa -l or a hints file's label)"};
      return 0;
    }
    if (found->value >= skipped) continue;
    names.push_back({static_cast<uint16_t>(found->value), std::string(found->name), line, 0});
  }
  return 1;
}

void AddSymbolNames(std::span<const HintLabel> names, NameTest systemName, Hints& hints) {
  std::set<uint16_t> named;
  std::set<std::string> taken;
  for (const HintLabel& label : hints.labels) {
    named.insert(label.address);
    taken.insert(Folded(label.name));
  }
  const auto fits = [&](const std::string& name, uint16_t address) {
    return IsLabelName(name) && !HasGeneratedForm(name) && !IsReservedWord(name) &&
           !(systemName != nullptr && systemName(name, address)) && !taken.contains(Folded(name));
  };
  // A name of the program's own wins over the linker's for one address.
  std::vector<const HintLabel*> ordered;
  for (const HintLabel& label : names) ordered.push_back(&label);
  std::stable_partition(ordered.begin(), ordered.end(),
                        [](const HintLabel* label) { return !IsLinkerName(label->name); });
  for (const HintLabel* const each : ordered) {
    const HintLabel& label = *each;
    if (!named.insert(label.address).second) continue;
    std::string name = label.name;
    if (!fits(name, label.address)) {
      std::replace_if(name.begin(), name.end(), [](char c) { return !IsNameCharacter(c); }, '_');
      if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])) != 0) name.insert(0, 1, '_');
      name.resize(std::min(name.size(), labelNameLimit));
      const std::string base = name;
      for (uint32_t number = 2; !fits(name, label.address); ++number) {
        std::string suffix(1, '_');
        suffix += std::to_string(number);
        name = base.substr(0, std::min(base.size(), labelNameLimit - suffix.size())) + suffix;
      }
    }
    taken.insert(Folded(name));
    std::string original = name == label.name ? std::string() : label.name;
    hints.labels.push_back({label.address, std::move(name), label.line, 0, std::move(original)});
  }
}

}  // namespace plan
