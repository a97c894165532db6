/*
 * Checks that the archive library and the archivers are there, then lays out a test's files and
 * runs command lines on them, all within the fixture's temporary directory.
 */
#include "support/ArchiveTools.h"

#include <filesystem>

#include "archive/ArchiveReader.h"
#include "support/ExternalTool.h"

void ArchiveToolsTest::SetUp() {
  std::string missing;
  if (!archives::Available())
    missing = "built without libarchive (Debian: libarchive-dev and the static libraries it needs)";
  for (const char* tool : archivers) {
    // Only the first reason is kept, and the missing library comes before any tool.
    if (auto tellsWhy = MissingTool(tool); tellsWhy && missing.empty()) missing = *tellsWhy;
  }
  if (missing.empty()) return;
  // FAIL returns from SetUp, so the skip below is reached only outside CI.
  if (UnderCi()) FAIL() << missing;
  GTEST_SKIP() << missing;
}

void ArchiveToolsTest::Put(const std::string& name, const Bytes& bytes) const {
  std::filesystem::create_directories(std::filesystem::path(dir.File(name)).parent_path());
  dir.Write(name, bytes);
}

void ArchiveToolsTest::Shell(const std::string& commandLine) const {
  const CommandResult result = RunCommand(commandLine, dir.path());
  ASSERT_EQ(result.status, 0) << commandLine << "\n" << result.output;
}

Bytes ArchiveToolsTest::Made(const std::string& commandLine, const std::string& made) const {
  // A failed assertion in Shell returns from Shell only, so the read below still runs after it.
  Shell(commandLine);
  return dir.Read(made);
}

std::string ArchiveToolsTest::Listed(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += " " + name;
  return list;
}

std::vector<std::string> ArchiveToolsTest::WithFiles(std::vector<std::string> args, const std::string& folder,
                                                     const std::vector<std::string>& names) {
  for (const std::string& name : names) args.push_back(folder + "/" + name);
  return args;
}
