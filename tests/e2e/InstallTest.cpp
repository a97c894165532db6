// cmake --install of this build tree into a temporary prefix, and the bash
// completion that it installs: switches with their aliases, file names,
// nothing for the value of -gaps and only file names for those of -compare.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Documents.h"
#include "support/ExternalTool.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace {

const std::string sourceScript = std::string(TOLVANE_SOURCE_DIR) + "/completion/Tolvane.bash";

// What the completion function offers for words, the last one being the word
// under the cursor, in a shell started in directory.
std::vector<std::string> Complete(const std::string& script, const std::vector<std::string>& words,
                                  const std::string& directory) {
  std::string lines = "source " + ShellQuoted(script) + "\nCOMP_WORDS=(";
  for (const std::string& word : words) {
    lines += ' ';
    lines += ShellQuoted(word);
  }
  lines += " )\nCOMP_CWORD=" + std::to_string(words.size() - 1) + "\n_Tolvane\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n";
  TempDir shell;
  shell.WriteText("complete.sh", lines);
  // Anything bash says about the script lands among the words and fails the test.
  const CommandResult result = RunCommand("bash --norc --noprofile " + ShellQuoted(shell.File("complete.sh")), directory);
  std::vector<std::string> offered;
  for (const std::string& line : SplitLines(result.output)) {
    if (!line.empty()) offered.push_back(line);
  }
  std::sort(offered.begin(), offered.end());
  return offered;
}

const std::vector<std::string> disallowSwitches = {
    "-dis",           "-disallow_all",     "-disallow_chips",    "-disallow_mathrom",
    "-disallow_osrom", "-disallow_osvars", "-disallow_zpage_hi", "-disallow_zpage_lo",
};

TEST(Install, PutsProgramManualAndCompletionInPlace) {
  if (auto missing = MissingTool("bash")) {
    if (UnderCi()) FAIL() << *missing;
    GTEST_SKIP() << *missing;
  }
  TempDir prefix;
  const CommandResult install = RunCommand(ShellQuoted(TOLVANE_CMAKE_COMMAND) + " --install " +
                                               ShellQuoted(TOLVANE_BINARY_DIR) + " --prefix " +
                                               ShellQuoted(prefix.path()),
                                           prefix.path());
  ASSERT_EQ(install.status, 0) << install.output;

  const std::string program = prefix.File("bin/Tolvane");
  ASSERT_TRUE(std::filesystem::exists(program));
  const CommandResult usage = RunCommand(ShellQuoted(program) + " -help", prefix.path());
  EXPECT_EQ(usage.status, 1);
  EXPECT_EQ(usage.output.rfind("Tolvane v2.71\nAtari executable checker/decompiler.\n", 0), 0u) << usage.output;

  EXPECT_EQ(prefix.Read("share/man/man1/Tolvane.1"), ReadFileBytes(std::string(TOLVANE_SOURCE_DIR) + "/Tolvane.1"));
  const std::string completion = prefix.File("share/bash-completion/completions/Tolvane");
  EXPECT_EQ(ReadFileBytes(completion), ReadFileBytes(sourceScript));
  EXPECT_EQ(Complete(completion, {"Tolvane", "-dis"}, prefix.path()), disallowSwitches);
}

struct CompletionCase {
  const char* title;
  std::vector<std::string> words;
  std::vector<std::string> offered;  // sorted
};

// Run in a directory that holds hello.xex, help.txt and 10.xex.
const CompletionCase completionCases[] = {
    {"disallow switches", {"Tolvane", "-dis"}, disallowSwitches},
    {"a switch and its alias", {"Tolvane", "-sil"}, {"-silent"}},
    {"the alias of -help", {"Tolvane", "-?"}, {"-?"}},
    {"both syntaxes", {"Tolvane", "-xa"}, {"-xa", "-xasm"}},
    {"slash starts a switch too", {"Tolvane", "/xa"}, {"/xa", "/xasm"}},
    {"no such switch", {"Tolvane", "-z"}, {}},
    {"file names", {"Tolvane", "he"}, {"hello.xex", "help.txt"}},
    {"every file", {"Tolvane", "-d", ""}, {"10.xex", "hello.xex", "help.txt"}},
    {"the destination", {"Tolvane", "hello.xex", "1"}, {"10.xex"}},
    {"nothing for the value of -gaps", {"Tolvane", "-gaps", ""}, {}},
    {"nor for a value begun", {"Tolvane", "-split", "/gaps", "1"}, {}},
    {"files again after the value", {"Tolvane", "-gaps", "10", "1"}, {"10.xex"}},
    {"the collection switches", {"Tolvane", "-j"}, {"-jobs", "-json"}},
    {"nothing for the value of -jobs", {"Tolvane", "-batch", "-jobs", ""}, {}},
    {"the hints file of -info", {"Tolvane", "-info", "he"}, {"hello.xex", "help.txt"}},
    {"and of -infoout", {"Tolvane", "/infoout", ""}, {"10.xex", "hello.xex", "help.txt"}},
    {"the trace switches", {"Tolvane", "-tr"}, {"-trace"}},
    {"no files for the directory of -extract", {"Tolvane", "-batch", "-extract", "he"}, {}},
    {"the switch after a directory", {"Tolvane", "-extract", "out", "-ex"}, {"-extract"}},
    {"only files after a double dash", {"Tolvane", "--", "-d", "he"}, {"hello.xex", "help.txt"}},
    {"no switches after a double dash", {"Tolvane", "--", "-d"}, {}},
    {"the two files of -compare", {"Tolvane", "-compare", "he"}, {"hello.xex", "help.txt"}},
    {"its second file", {"Tolvane", "/compare", "hello.xex", "1"}, {"10.xex"}},
    {"no switch in their place", {"Tolvane", "-compare", "hello.xex", "-d"}, {}},
    {"switches again after them", {"Tolvane", "-compare", "a", "b", "-fi"}, {"-fingerprint"}},
};

TEST(Completion, OffersSwitchesAndFileNames) {
  if (auto missing = MissingTool("bash")) {
    if (UnderCi()) FAIL() << *missing;
    GTEST_SKIP() << *missing;
  }
  TempDir dir;
  for (const char* name : {"hello.xex", "help.txt", "10.xex"}) dir.WriteText(name, "");
  for (const CompletionCase& c : completionCases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(Complete(sourceScript, c.words, dir.path()), c.offered);
  }
  // An absolute path is completed as a file name.
  const std::vector<std::string> absolute = {dir.File("hello.xex"), dir.File("help.txt")};
  EXPECT_EQ(Complete(sourceScript, {"Tolvane", dir.File("he")}, dir.path()), absolute);
}

// The completion and the program agree: every switch of the usage is offered,
// and the program takes every switch offered, aliases included.
TEST(Completion, OffersTheSwitchesTheProgramTakes) {
  if (auto missing = MissingTool("bash")) {
    if (UnderCi()) FAIL() << *missing;
    GTEST_SKIP() << *missing;
  }
  TempDir dir;
  const std::vector<std::string> offered = Complete(sourceScript, {"Tolvane", "-"}, dir.path());
  const std::vector<std::string> switches = UsageSwitches();
  ASSERT_FALSE(switches.empty());
  for (const std::string& name : switches) {
    EXPECT_NE(std::find(offered.begin(), offered.end(), name), offered.end()) << name;
  }
  for (const std::string& name : offered) {
    SCOPED_TRACE(name);
    // With no file named, a switch the program takes leads to the usage (or,
    // for -gaps and -jobs, to its missing value; -batch reads the names on
    // standard input, here none); one it does not take is refused.
    const ProgramResult result = RunTolvane({name}, dir.path(), {.input = "\n"});
    EXPECT_EQ(result.out.rfind("Invalid switch", 0), std::string::npos) << result.out;
    EXPECT_EQ(result.status, name == "-batch" || name == "/batch" ? 0 : 1);
  }
}

}  // namespace
