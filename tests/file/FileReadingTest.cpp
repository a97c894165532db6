/*
 * Reads real files in pieces through FileReading and checks that the pieces join up to the file.
 * Open measures the length, ReadMore and ReadRest append to the caller's vector, and Last looks at
 * the tail without moving the reading on. One test changes the file between these calls, another
 * reads a file that reports length zero.
 */
#include "file/FileReading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

// Adding i >> 8 makes neighbouring 256-byte blocks differ: byte 0 is 0 but byte 256 is 1, so a
// piece taken one block off shows.
Bytes Pattern(std::size_t count) {
  Bytes bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i * 13 + (i >> 8));
  return bytes;
}

Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t count) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
}

TEST(FileReading, FirstBytesThenTheRestInPiecesAreTheWholeFile) {
  TempDir dir;
  const Bytes content = Pattern(200'003);
  dir.Write("big.bin", content);
  file::FileReading file;
  std::string reason;
  ASSERT_EQ(file.Open(dir.File("big.bin").c_str(), reason), 1) << reason;
  EXPECT_EQ(file.Length(), content.size());
  EXPECT_GT(file.Modified(), 0);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(file.ReadMore(bytes, 1000, reason));
  EXPECT_EQ(bytes, Slice(content, 0, 1000));
  // The last bytes do not move the reading on.
  EXPECT_EQ(file.Last(300), Slice(content, content.size() - 300, 300));
  EXPECT_EQ(file.Last(content.size() + 5), content);
  // ReadMore appends, so the vector holds 100,000 bytes after this and ReadRest has 100,003 to
  // add.
  ASSERT_TRUE(file.ReadMore(bytes, 99'000, reason));
  ASSERT_TRUE(file.ReadRest(bytes, reason));
  EXPECT_EQ(bytes, content);
  // At the end, nothing more.
  ASSERT_TRUE(file.ReadMore(bytes, 10, reason));
  EXPECT_EQ(bytes.size(), content.size());
}

// A file that grows while it is read gives the length it had when opened, one
// that shrinks what is left of it, as a collection check reports it.
TEST(FileReading, AFileThatChangesUnderTheReadingGivesWhatWasThere) {
  const struct {
    const char* title;
    std::size_t newLength;
    // Total in the vector after ReadRest. The 1000 bytes read before the change stay in it even
    // when the file shrinks to 500.
    std::size_t read;
    // Size of Last(300) after the change. A file cut to 40,000 bytes no longer reaches the 300
    // that ended at 100,000.
    std::size_t last;
  } changes[] = {
      {"grows", 150'000, 100'000, 300},
      {"shrinks behind the first bytes", 40'000, 40'000, 0},
      {"shrinks to less than the first bytes", 500, 1000, 0},
  };
  const Bytes content = Pattern(100'000);
  const Bytes longer = Pattern(150'000);
  for (const auto& change : changes) {
    SCOPED_TRACE(change.title);
    TempDir dir;
    dir.Write("f.bin", content);
    file::FileReading file;
    std::string reason;
    ASSERT_EQ(file.Open(dir.File("f.bin").c_str(), reason), 1) << reason;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(file.ReadMore(bytes, 1000, reason));
    if (change.newLength > content.size()) {
      dir.Write("f.bin", longer);
    } else {
      std::filesystem::resize_file(dir.File("f.bin"), change.newLength);
    }
    EXPECT_EQ(file.Last(300).size(), change.last);
    ASSERT_TRUE(file.ReadRest(bytes, reason));
    EXPECT_EQ(bytes, Slice(change.newLength > content.size() ? longer : content, 0, change.read));
  }
}

TEST(FileReading, AFileThatSaysItIsEmptyIsReadToItsEnd) {
  if (!std::filesystem::exists("/proc/self/status")) GTEST_SKIP() << "no /proc here";
  file::FileReading file;
  std::string reason;
  ASSERT_EQ(file.Open("/proc/self/status", reason), 1) << reason;
  EXPECT_EQ(file.Length(), 0u);
  std::vector<uint8_t> bytes;
  // Takes just the five bytes of "Name:", so finding "Pid:" below proves that ReadRest went on
  // despite the length of zero.
  ASSERT_TRUE(file.ReadMore(bytes, 5, reason));
  ASSERT_TRUE(file.ReadRest(bytes, reason));
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(text.rfind("Name:", 0), 0u) << text.substr(0, 40);
  EXPECT_NE(text.find("\nPid:"), std::string::npos);
}

}  // namespace
