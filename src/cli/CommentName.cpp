/*
 * Masks a name byte by byte, so its length stays the same.
 */
#include "cli/CommentName.h"

namespace cli {

std::string CommentSafeName(std::string_view name, bool inXaSource) {
  std::string safe(name);
  for (std::size_t i = 0; i < safe.size(); ++i) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and masked too.
    const bool control = static_cast<unsigned char>(safe[i]) < 0x20 || safe[i] == 0x7F;
    const bool opensComment = inXaSource && safe[i] == '*' && i > 0 && name[i - 1] == '/';
    if (control || opensComment) safe[i] = '?';
  }
  return safe;
}

}  // namespace cli
