// A member's path in the text report: control characters and "!" as %XX.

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

}  // namespace
