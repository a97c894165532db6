// A member's path in the text report: control characters and "!" as %XX; and
// the paths that -extract refuses to write.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "archive/MemberName.h"

namespace {

TEST(MemberNameTest, ControlCharactersAndTheSeparatorEscaped) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"games/jumpman.xex", "games/jumpman.xex"},
      {"a!b", "a%21b"},
      {"two\nlines\r", "two%0Alines%0D"},
      {std::string("nul\0end", 7), "nul%00end"},
      {"\x01\x1F\x7F", "%01%1F%7F"},
      // Everything else as it is: blanks, "%", Latin-1 and UTF-8 bytes, paths that climb.
      {" 100% ", " 100% "},
      {"lat\xE9 caf\xC3\xA9", "lat\xE9 caf\xC3\xA9"},
      {"../up/", "../up/"},
      {"", ""},
  };
  for (const auto& [path, shown] : cases) EXPECT_EQ(archives::EscapedPath(path), shown) << path;
}

TEST(MemberNameTest, PathsWrittenAsTheyResolveAndThoseThatWouldLeaveTheDirectoryRefused) {
  struct Case {
    std::string path;
    std::string written;  // empty: refused
    std::string refusal;
  };
  const std::vector<Case> cases{
      {"games/jumpman.xex", "games/jumpman.xex", ""},
      {"a/./b/../c.xex", "a/c.xex", ""},
      {"./a/../b", "b", ""},
      {"a//b/", "a/b", ""},
      {"..", "", "its path climbs out with .."},
      {"a/../../b", "", "its path climbs out with .."},
      {"../up.xex", "", "its path climbs out with .."},
      {".", "", "its path names no file"},
      {"./", "", "its path names no file"},
      {"a/..", "", "its path names no file"},
      {"/etc/passwd", "", "its path is absolute"},
      {"two\nlines", "", "its path holds a control character"},
      {std::string("nul\0", 4), "", "its path holds a control character"},
      {"", "", "its path is empty"},
      // Only a whole part of ".." climbs.
      {"..a/b..", "..a/b..", ""},
      {"a!b/%2E%2E", "a!b/%2E%2E", ""},
  };
  for (const Case& c : cases) {
    const archives::ExtractName name = archives::ExtractedPath(c.path);
    EXPECT_EQ(name.path, c.written) << c.path;
    EXPECT_EQ(name.refusal, c.refusal) << c.path;
  }
}

}  // namespace
