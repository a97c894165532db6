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

TEST(MemberNameTest, PathsThatWouldLeaveTheDirectoryAreRefused) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"games/jumpman.xex", ""},
      {"./a/../b", "its path climbs out with .."},
      {"..", "its path climbs out with .."},
      {"a/..", "its path climbs out with .."},
      {"../up.xex", "its path climbs out with .."},
      {"/etc/passwd", "its path is absolute"},
      {"two\nlines", "its path holds a control character"},
      {std::string("nul\0", 4), "its path holds a control character"},
      {"", "its path is empty"},
      // Only a whole part of ".." climbs.
      {"..a/b..", ""},
      {"a!b/%2E%2E", ""},
  };
  for (const auto& [path, refusal] : cases) EXPECT_EQ(archives::ExtractRefusal(path), refusal) << path;
}

}  // namespace
