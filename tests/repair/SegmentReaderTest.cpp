// The segment reader against a file that misbehaves under it.

#include "repair/SegmentReader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "settings/RunSettings.h"
#include "file/Console.h"
#include "support/LoadFileBuilder.h"

namespace {

// A file in memory whose length was measured before it shrank: reads of more
// than one byte at a time get at most `deliver` bytes.
class ShrunkFile : public CGenFile {
 public:
  // The byte count and the return value are separate signals here, so a short read still counts as
  // a successful call and shows only in gotCount.
  ShrunkFile(Bytes bytes, int deliver) : bytes(std::move(bytes)), deliver(deliver) {}
  int Read(void* buffer, int count, int* gotCount) override {
    int got = std::min<int>(count, static_cast<int>(bytes.size()) - pos);
    // One-byte reads escape the limit, so the address words still arrive with a deliver of 0 and
    // the shortage falls on the data alone.
    if (count > 1) got = std::min(got, deliver);
    // Negative only when pos lies past the end. Exactly at the end, got is 0 and the call
    // succeeds.
    if (got < 0) {
      if (gotCount != nullptr) *gotCount = -1;
      return 0;
    }
    std::memcpy(buffer, bytes.data() + pos, static_cast<std::size_t>(got));
    pos += got;
    if (gotCount != nullptr) *gotCount = got;
    return 1;
  }
  int Write(const void*, int, int*) override { return 0; }
  int Seek(int32_t offset, int) override {
    pos = offset;
    return 1;
  }
  void Close() override {}

 private:
  Bytes bytes;
  int deliver;
};

TEST(SegmentReader, ShortReadStoresNothing) {
  // No data at all, a part, and one byte less than the 256 of the block: 256, 246 and 1 bytes
  // missing.
  for (const int deliver : {0, 10, 255}) {
    SCOPED_TRACE(deliver);
    ResetRunSettings();
    std::array<uint8_t, addressSpaceSize> image{};
    runSettings.image = image.data();
    runSettings.linePrefix = "";
    const Bytes file = LoadFileBuilder().Filled(0x2000, 0x100, 0xEA);
    runSettings.fileLength = static_cast<int32_t>(file.size());
    ShrunkFile source(file, deliver);
    ShrunkFile dest({}, 0);
    // Past the FFFF header, so the block starts at offset 2, as the expected line prints it.
    source.Seek(2, 0);

    console::StartCapture();
    EXPECT_EQ(ReadSegment(source, dest), 0);
    const console::Captured printed = console::StopCapture();
    char expected[128];
    std::snprintf(expected, sizeof expected,
                  "[0002] Block:  2000-20FF (0100)\n"
                  "Error:  Truncated file:  missing data in load block (%04X bytes missing)\n",
                  0x100 - deliver);
    EXPECT_EQ(printed.out, expected);
    EXPECT_EQ(image[0x2000], 0);
    EXPECT_EQ(runSettings.blockList, nullptr);
    // The array ends with this pass of the loop, so the global pointer must not outlive it.
    runSettings.image = nullptr;
  }
}

}  // namespace
