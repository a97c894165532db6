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

// Where -extract writes a member, from its path as the archive stores it:
// "." and empty parts left out, and a part ".." taking back the part before
// it, so that "a/./b/../c.xex" is written "a/c.xex". When it cannot be written
// under a directory, the path is empty and refusal says why: it must be
// relative, never climb above where it starts, name a file ("." names none),
// and hold no control character (a line end or a NUL in a file name breaks
// every list of names).
struct ExtractName {
  std::string path;
  std::string_view refusal;
};
ExtractName ExtractedPath(std::string_view path);

}  // namespace archives
