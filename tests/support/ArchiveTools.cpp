#include "support/ArchiveTools.h"

#include <filesystem>

#include "archive/ArchiveReader.h"
#include "support/ExternalTool.h"

void ArchiveToolsTest::SetUp() {
  std::string missing;
  if (!archives::Available())
    missing = "built without libarchive (Debian: libarchive-dev and the static libraries it needs)";
  for (const char* tool : archivers) {
    if (auto tellsWhy = MissingTool(tool); tellsWhy && missing.empty()) missing = *tellsWhy;
  }
  if (missing.empty()) return;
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
  Shell(commandLine);
  return dir.Read(made);
}
