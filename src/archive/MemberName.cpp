/*
 * Turns a member's path into two forms: text for a report, with awkward bytes escaped, and a
 * relative path for writing, or else a refusal. Neither function keeps state or touches the file
 * system.
 */
#include "archive/MemberName.h"

#include <algorithm>
#include <vector>

namespace archives {

std::string EscapedPath(std::string_view path) {
  static constexpr char hexDigits[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(path.size());
  for (const char c : path) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for control characters
    // in the test below.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == memberSeparator) {
      shown += '%';
      shown += hexDigits[byte >> 4];
      shown += hexDigits[byte & 0x0F];
    } else {
      shown += c;
    }
  }
  return shown;
}

ExtractName ExtractedPath(std::string_view path) {
  if (path.empty()) return {{}, "its path is empty"};
  if (path.front() == '/') return {{}, "its path is absolute"};
  for (const char c : path) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return {{}, "its path holds a control character"};
  }
  std::vector<std::string_view> parts;
  // Each turn takes the part up to the next slash or the end. "a//b/../../c" skips the empty part,
  // drops b and then a, and ends as "c".
  for (std::size_t at = 0; at <= path.size();) {
    const std::size_t end = std::min(path.find('/', at), path.size());
    const std::string_view part = path.substr(at, end - at);
    at = end + 1;
    if (part.empty() || part == ".") continue;
    if (part != "..") {
      parts.push_back(part);
    } else if (parts.empty()) {
      return {{}, "its path climbs out with .."};
    } else {
      parts.pop_back();
    }
  }
  if (parts.empty()) return {{}, "its path names no file"};
  ExtractName name;
  for (const std::string_view part : parts) {
    if (!name.path.empty()) name.path += '/';
    name.path += part;
  }
  return name;
}

}  // namespace archives
