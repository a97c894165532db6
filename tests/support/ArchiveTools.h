#pragma once
// A fixture for tests on archives that the real archivers make (zip, tar,
// gzip, bzip2, xz, zstd, 7z): each test writes its files into a directory of its
// own and runs the archivers there. It skips in a build without libarchive or
// when an archiver is missing, except under CI, where that is a failure.
//
//   using ZipTest = ArchiveToolsTest;
//   TEST_F(ZipTest, ...) { Put("a.xex", bytes); const Bytes zip = Made("zip -q a.zip a.xex", "a.zip"); }

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempDir.h"

class ArchiveToolsTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // Writes a file, making the directories of its path.
  void Put(const std::string& name, const Bytes& bytes) const;
  // Runs a shell command line in the directory; a failure fails the test.
  void Shell(const std::string& commandLine) const;
  // Runs the command line and gives the bytes of the file it made.
  Bytes Made(const std::string& commandLine, const std::string& made) const;
  // The names, each after a blank, to end a command line with.
  static std::string Listed(const std::vector<std::string>& names);
  // The arguments, then folder/name for each name.
  static std::vector<std::string> WithFiles(std::vector<std::string> args, const std::string& folder,
                                            const std::vector<std::string>& names);

  TempDir dir;
};

// The archivers that ArchiveToolsTest needs.
inline constexpr const char* archivers[] = {"zip", "tar", "gzip", "bzip2", "xz", "zstd", "7z"};
