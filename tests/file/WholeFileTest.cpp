#include "file/WholeFile.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace {

TEST(WholeFile, ReadsEveryByteOfARegularFile) {
  TempDir dir;
  // More than the read-ahead buffer of CFile, in one odd length.
  Bytes content(200'003);
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<uint8_t>(i * 13 + (i >> 8));
  dir.Write("big.xex", content);
  dir.Write("empty.xex", {});
  std::vector<uint8_t> bytes{1, 2, 3};
  ASSERT_EQ(ReadWholeFile(dir.File("big.xex").c_str(), bytes), 1);
  EXPECT_EQ(bytes, content);
  ASSERT_EQ(ReadWholeFile(dir.File("empty.xex").c_str(), bytes), 1);
  EXPECT_TRUE(bytes.empty());
}

TEST(WholeFile, RefusesWhatIsNoRegularFile) {
  TempDir dir;
  std::vector<uint8_t> bytes;
  EXPECT_EQ(ReadWholeFile(dir.File("missing.xex").c_str(), bytes), 0);
  EXPECT_EQ(ReadWholeFile(dir.path().c_str(), bytes), 0);
  EXPECT_EQ(ReadWholeFile("/dev/null", bytes), 0);
}

}  // namespace
