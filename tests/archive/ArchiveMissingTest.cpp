// The build without libarchive: archives known by their signatures, said to
// be unreadable, nothing in them read; other files are what they were.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/ArchiveReader.h"
#include "archive/MemberSource.h"
#include "support/LoadFileBuilder.h"

namespace {

// Each case holds little more than a signature, so the format must be named from those bytes
// alone. The very first Next fails, and FindMember must give the same text as the reader's fault.
TEST(ArchiveMissingTest, ArchivesKnownAndRefused) {
  struct Case {
    Bytes bytes;
    std::string format;
  };
  // The padding puts a signature at its offset: "ustar" at byte 257, "CD001" at 32769. Zero bytes
  // are joined on as Bytes, since a NUL ends a literal read as a C string.
  const std::vector<Case> cases{
      {TextBytes("PK\x03\x04rest"), "ZIP"},
      {TextBytes("PK\x05\x06"), "ZIP"},
      {Bytes{'7', 'z', 0xBC, 0xAF, 0x27, 0x1C, 0, 4}, "7z"},
      {Join({TextBytes("Rar!\x1A\x07"), Bytes{0x00}}), "RAR"},
      {Join({TextBytes("Rar!\x1A\x07\x01"), Bytes{0x00}}), "RAR5"},
      {Join({Bytes(257, 'a'), TextBytes("ustar")}), "tar"},
      {TextBytes("070701"), "cpio"},
      {Join({Bytes(32769, 0), TextBytes("CD001")}), "ISO 9660"},
      {Bytes{0x1F, 0x8B, 0x08}, "gzip"},
      {TextBytes("BZh91AY&SY"), "bzip2"},
      {Bytes{0xFD, '7', 'z', 'X', 'Z', 0x00}, "xz"},
      {Bytes{0x28, 0xB5, 0x2F, 0xFD}, "zstd"},
  };
  for (const Case& c : cases) {
    archives::ArchiveReader reader(c.bytes);
    EXPECT_EQ(reader.What(), archives::Container::Unreadable) << c.format;
    EXPECT_EQ(reader.Format(), c.format);
    archives::Member member;
    EXPECT_FALSE(reader.Next(member)) << c.format;
    EXPECT_EQ(reader.Fault(), archives::missingText) << c.format;
    EXPECT_EQ(archives::FindMember(c.bytes, "x.xex").error, archives::missingText) << c.format;
  }
}

// The near misses matter most: "PK" stops two bytes into a ZIP signature, "BZh9" opens like bzip2
// but lacks what follows, and 300 zeros reach past tar's offset without "ustar" there.
TEST(ArchiveMissingTest, OtherFilesAsBefore) {
  for (const Bytes& bytes : {Bytes{}, LoadFileBuilder().Segment(0x2000, {0x60}).bytes(), TextBytes("PK"),
                             TextBytes("BZh9 not bzip2"), Bytes(300, 0)}) {
    archives::ArchiveReader reader(bytes);
    EXPECT_EQ(reader.What(), archives::Container::None);
    EXPECT_EQ(reader.Fault(), "");
  }
}

}  // namespace
