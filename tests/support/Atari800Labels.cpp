/*
 * Turns text into address and name pairs in line order: the first run of four or more hex digits
 * is the address, what follows the blanks after it is the name, and lines that don't fit are
 * skipped.
 */
#include "support/Atari800Labels.h"

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::pair<uint16_t, std::string>> ReadAsAtari800Labels(const std::string& text) {
  std::vector<std::pair<uint16_t, std::string>> labels;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    uint32_t value = 0;
    int digits = 0;
    std::size_t at = 0;
    for (; at < line.size(); ++at) {
      const int digit = HexDigit(line[at]);
      if (digit >= 0) {
        value = value << 4 | static_cast<uint32_t>(digit);
        ++digits;
      } else if (digits >= 4 || line[at] == '-') {
        break;
      } else {
        // Shorter runs don't count: in "al 2000 X" the a is a digit until the l clears it.
        value = 0;
        digits = 0;
      }
    }
    // Beyond eight digits the shifts drop the top ones, so 100002000 would pass the range check as
    // 2000.
    if (at == line.size() || !IsBlank(line[at]) || digits < 4 || value > 0xFFFF || digits > 8) continue;
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at < line.size()) labels.emplace_back(static_cast<uint16_t>(value), line.substr(at));
  }
  return labels;
}
