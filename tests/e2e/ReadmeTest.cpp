// The README's tour, run as written. In a ```console block a line beginning
// "$ " is a command, run from the repository root with Tolvane on the PATH,
// and the lines up to the next command are everything it prints. Each block
// runs in a fresh copy of examples/, so that what it writes lands there.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Assembly.h"
#include "Documents.h"
#include "archive/ArchiveReader.h"
#include "digest/Digest.h"
#include "support/ExternalTool.h"
#include "support/TempDir.h"

namespace {

struct TourCommand {
  std::string command;
  std::vector<std::string> output;
};

struct TourBlock {
  int line = 0;  // of the opening fence in README.md, for messages
  std::vector<TourCommand> commands;
};

std::vector<TourBlock> ReadTour() {
  std::vector<TourBlock> blocks;
  bool inBlock = false;
  int number = 0;
  for (const std::string& line : SplitLines(RepositoryText("README.md"))) {
    ++number;
    if (!inBlock) {
      if (line == "```console") {
        inBlock = true;
        blocks.push_back({number, {}});
      }
    } else if (line.rfind("```", 0) == 0) {
      inBlock = false;
    } else if (line.rfind("$ ", 0) == 0) {
      blocks.back().commands.push_back({line.substr(2), {}});
    } else if (!blocks.back().commands.empty()) {
      blocks.back().commands.back().output.push_back(line);
    } else {
      ADD_FAILURE() << "README.md line " << number << ": output before the first command of its block";
    }
  }
  if (inBlock) ADD_FAILURE() << "README.md: the console block of line " << blocks.back().line << " is not closed";
  return blocks;
}

// Trailing blanks and tabs are invisible on the page, and editors strip them
// (the listing ends "RTS" with a tab), so they are not part of what is shown.
std::vector<std::string> WithoutTrailingBlanks(std::vector<std::string> lines) {
  for (std::string& line : lines) line.erase(line.find_last_not_of(" \t") + 1);
  return lines;
}

// The assembler that a block runs, if any: "xa" or "xasm".
std::string AssemblerRun(const TourBlock& block) {
  for (const TourCommand& step : block.commands) {
    for (const char* tool : {"xa", "xasm"}) {
      if (step.command.rfind(std::string(tool) + " ", 0) == 0) return tool;
    }
  }
  return "";
}

// A block that packs an archive needs zip and a build that reads archives.
std::optional<std::string> MissingArchives(const TourBlock& block) {
  for (const TourCommand& step : block.commands) {
    if (step.command.rfind("zip ", 0) != 0) continue;
    if (!archives::Available()) return "built without libarchive (Debian: libarchive-dev); block skipped";
    return MissingTool("zip");
  }
  return std::nullopt;
}

// -fingerprint needs a build with the digest libraries.
bool NeedsDigests(const TourBlock& block) {
  for (const TourCommand& step : block.commands) {
    if (step.command.find("-fingerprint") != std::string::npos) return true;
  }
  return false;
}

void RunBlock(const TourBlock& block) {
  TempDir bin;
  std::filesystem::create_symlink(TOLVANE_EXECUTABLE, bin.File("Tolvane"));
  TempDir root;
  std::filesystem::copy(std::string(TOLVANE_SOURCE_DIR) + "/examples", root.File("examples"),
                        std::filesystem::copy_options::recursive);
  const std::string path = "PATH=" + ShellQuoted(bin.path()) + ":\"$PATH\"; ";
  for (const TourCommand& step : block.commands) {
    SCOPED_TRACE("README.md, block of line " + std::to_string(block.line) + ": $ " + step.command);
    const CommandResult result = RunCommand(path + step.command, root.path());
    EXPECT_EQ(WithoutTrailingBlanks(SplitLines(result.output)), WithoutTrailingBlanks(step.output));
  }
}

TEST(Readme, TourPrintsWhatItShows) {
  int run = 0;
  for (const TourBlock& block : ReadTour()) {
    if (!AssemblerRun(block).empty()) continue;
    if (NeedsDigests(block) && !digest::Available()) {
      // Under CI the libraries are there; elsewhere the block is left out.
      if (UnderCi()) ADD_FAILURE() << "built without OpenSSL or zlib (Debian: libssl-dev, zlib1g-dev)";
      continue;
    }
    if (auto missing = MissingArchives(block)) {
      if (UnderCi()) ADD_FAILURE() << *missing;
      continue;
    }
    RunBlock(block);
    ++run;
  }
  EXPECT_GT(run, 0) << "README.md has no ```console block";
}

using ReadmeRoundTrip = AssemblerTest;

TEST_P(ReadmeRoundTrip, PrintsWhatItShows) {
  int run = 0;
  for (const TourBlock& block : ReadTour()) {
    if (AssemblerRun(block) != assembler().tool) continue;
    RunBlock(block);
    ++run;
  }
  EXPECT_GT(run, 0) << "README.md shows no round trip through " << assembler().tool;
}

INSTANTIATE_TEST_SUITE_P(BothAssemblers, ReadmeRoundTrip, ::testing::ValuesIn(bothAssemblers), AssemblerName);

// The example files are made from their sources, as each source's head says.
TEST(Readme, ExamplesAssembleFromTheirSources) {
  if (auto missing = MissingTool("xa")) {
    if (UnderCi()) FAIL() << *missing;
    GTEST_SKIP() << *missing;
  }
  const std::filesystem::path examples = std::filesystem::path(TOLVANE_SOURCE_DIR) / "examples";
  int assembled = 0;
  for (const auto& entry : std::filesystem::directory_iterator(examples)) {
    if (entry.path().extension() != ".s") continue;
    SCOPED_TRACE(entry.path().filename().string());
    TempDir dir;
    const CommandResult result =
        RunCommand("xa -M -o out.xex " + ShellQuoted(entry.path().string()), dir.path());
    ASSERT_EQ(result.status, 0) << result.output;
    std::filesystem::path made = entry.path();
    EXPECT_EQ(dir.Read("out.xex"), ReadFileBytes(made.replace_extension(".xex").string()));
    ++assembled;
  }
  EXPECT_GT(assembled, 0);
}

// The switch table of the Usage section has a row for every switch of the usage.
TEST(Readme, UsageTableHasEverySwitch) {
  const std::vector<std::string> rows = SplitLines(RepositoryText("README.md"));
  const std::vector<std::string> switches = UsageSwitches();
  ASSERT_FALSE(switches.empty());
  for (const std::string& name : switches) {
    SCOPED_TRACE(name);
    bool found = false;
    for (const std::string& row : rows) {
      const std::string start = "| `" + name;
      if (row.rfind(start, 0) == 0 && (row[start.size()] == '`' || row[start.size()] == ' ')) found = true;
    }
    EXPECT_TRUE(found);
  }
}

}  // namespace
