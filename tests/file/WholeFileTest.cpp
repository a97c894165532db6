/*
 * Checks that reading a whole file returns 1 and hands over the exact bytes, or returns 0 with a
 * reason when the path is missing or is no regular file.
 */
#include "file/WholeFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

TEST(WholeFile, ReadsEveryByteOfARegularFile) {
  TempDir dir;
  // Larger than a read buffer, in one odd length.
  Bytes content(200'003);
  // The shift by i >> 8 makes neighbouring blocks of 256 differ: byte 0 is 0 but byte 256 is 1, so
  // a block read twice or skipped shows up.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<uint8_t>(i * 13 + (i >> 8));
  dir.Write("big.xex", content);
  dir.Write("empty.xex", {});
  // Filled beforehand, so bytes left in front of the content would fail the comparison.
  std::vector<uint8_t> bytes{1, 2, 3};
  std::string reason;
  ASSERT_EQ(file::ReadWholeFile(dir.File("big.xex").c_str(), bytes, reason), 1);
  EXPECT_EQ(bytes, content);
  ASSERT_EQ(file::ReadWholeFile(dir.File("empty.xex").c_str(), bytes, reason), 1);
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(reason, "");
}

TEST(WholeFile, AFileThatSaysItIsEmptyIsReadToItsEnd) {
  // The files under /proc have the size 0 and hold text all the same.
  if (!std::filesystem::exists("/proc/self/status")) GTEST_SKIP() << "no /proc here";
  std::vector<uint8_t> bytes;
  std::string reason;
  ASSERT_EQ(file::ReadWholeFile("/proc/self/status", bytes, reason), 1) << reason;
  const std::string text(bytes.begin(), bytes.end());
  // Searching backwards from position 0 can match at the start of the text alone.
  EXPECT_EQ(text.rfind("Name:", 0), 0u) << text.substr(0, 40);
}

TEST(WholeFile, RefusesWhatIsNoRegularFileWithTheReason) {
  TempDir dir;
  dir.Write("file.xex", {0xFF, 0xFF});
  // The first two reasons are the system's own texts for ENOENT and ENOTDIR; the directory and the
  // device do exist and are refused for their type.
  const struct {
    std::string name;
    std::string reason;
  } refusals[] = {
      {dir.File("missing.xex"), "No such file or directory"},
      {dir.File("file.xex/inner.xex"), "Not a directory"},
      {dir.path(), "not a regular file"},
      {"/dev/null", "not a regular file"},
  };
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    std::vector<uint8_t> bytes;
    std::string reason;
    EXPECT_EQ(file::ReadWholeFile(refusal.name.c_str(), bytes, reason), 0);
    EXPECT_EQ(reason, refusal.reason);
  }
}

}  // namespace
