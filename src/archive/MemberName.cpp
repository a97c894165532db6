#include "archive/MemberName.h"

namespace archives {

std::string EscapedPath(std::string_view path) {
  static constexpr char hexDigits[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(path.size());
  for (const char c : path) {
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

}  // namespace archives
