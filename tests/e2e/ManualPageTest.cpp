// The manual page Tolvane.1: clean for groff, and an entry under OPTIONS for
// every switch of the usage.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Documents.h"
#include "support/ExternalTool.h"
#include "support/TempDir.h"

namespace {

TEST(ManualPage, GroffHasNothingToWarnAbout) {
  if (auto missing = MissingTool("groff")) {
    if (UnderCi()) FAIL() << *missing << " (Debian: groff-base)";
    GTEST_SKIP() << *missing << " (Debian: groff-base)";
  }
  TempDir dir;
  const std::string page = std::string(TOLVANE_SOURCE_DIR) + "/Tolvane.1";
  const CommandResult result = RunCommand("groff -man -ww -z " + ShellQuoted(page), dir.path());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, "");
}

// The tags of the OPTIONS section, the lines after .TP or .TQ, without their
// font macro: "\-d ", " \-dis" of ".BR \-d ", " \-dis", "\-gaps " hexnum"".
std::vector<std::string> OptionTags() {
  std::vector<std::string> tags;
  bool inOptions = false;
  bool tagNext = false;
  for (const std::string& line : SplitLines(RepositoryText("Tolvane.1"))) {
    if (line.rfind(".SH", 0) == 0) inOptions = line == ".SH OPTIONS";
    if (inOptions && tagNext) tags.push_back(line.substr(line.find(' ') + 1));
    tagNext = line == ".TP" || line == ".TQ";
  }
  return tags;
}

TEST(ManualPage, OptionsHaveEverySwitch) {
  const std::vector<std::string> tags = OptionTags();
  const std::vector<std::string> switches = UsageSwitches();
  ASSERT_FALSE(switches.empty());
  for (const std::string& name : switches) {
    SCOPED_TRACE(name);
    // In troff the minus of a switch is written "\-".
    const std::string written = "\\" + name;
    bool found = false;
    for (const std::string& tag : tags) {
      if (tag.rfind(written, 0) == 0 && (tag.size() == written.size() || tag[written.size()] == ' ')) {
        found = true;
      }
    }
    EXPECT_TRUE(found);
  }
}

}  // namespace
