#pragma once
// Members are named ARCHIVE!MEMBER, with the member's path as the archive
// stores it (pack.zip!games/jumpman.xex), and so on for each level of nesting.

#include <string>
#include <string_view>

namespace archives {

// What joins an archive's name and the path of its member.
inline constexpr char memberSeparator = '!';

// A member's path as the text report shows it: control characters (including
// line ends and DEL) and the separator as %XX, in upper-case hexadecimal,
// every other byte as it is.
std::string EscapedPath(std::string_view path);

// Why a member's path cannot be written under a directory as it stands, or
// empty when it can: it must be relative, never climb with "..", and hold no
// control character (a line end or a NUL in a file name breaks every list of
// names).
std::string_view ExtractRefusal(std::string_view path);

}  // namespace archives
