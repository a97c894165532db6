#pragma once
// A file name written into a comment of a text Tolvane writes.

#include <string>
#include <string_view>

namespace cli {

// A line end in the name would end the comment, and in XA source "/*" would
// open a C comment that swallows the rest: such characters are shown as "?".
// The "*" of "/*" only when inXaSource.
std::string CommentSafeName(std::string_view name, bool inXaSource);

}  // namespace cli
