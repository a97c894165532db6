// Image formats: ATR with each sector size and each layout of the boot
// sectors, its header against the file's length, XFD by its size, gzip, and
// the formats read into sectors (DCM, ATX, PRO: see their own tests).

#include "disk/DiskImage.h"

#include <gtest/gtest.h>

#include "DiskTesting.h"

#include <optional>
#include <string>
#include <vector>

#include "disk/Gzip.h"
#include "support/DiskImageBuilder.h"
#include "support/ExternalTool.h"

namespace {

// Keeps the order of the faults, so one expectation checks which there are, how many and in what
// order; warnings have the same type.
std::vector<std::string> Words(const std::vector<disk::DiskFault>& faults) {
  std::vector<std::string> words;
  for (const disk::DiskFault& fault : faults) words.emplace_back(disk::FaultWord(fault.code));
  return words;
}

// Every sector of the image as the disk holds it.
void ExpectSectors(const disk::Image& image, const DiskBuilder& disk) {
  // ASSERT_EQ leaves this helper alone, not the test that called it. It stops here on a wrong
  // count, since the loop would then compare sectors that one side does not have.
  ASSERT_EQ(image.sectorCount, disk.Sectors());
  for (uint32_t number = 1; number <= disk.Sectors(); ++number) {
    ASSERT_EQ(SectorOf(image, number), disk.Sector(number)) << "sector " << number;
  }
  // Sectors are numbered from 1, so 0 and the number after the last are the two nearest that do
  // not exist; both must give an empty span.
  EXPECT_TRUE(image.Sector(0).empty());
  EXPECT_TRUE(image.Sector(disk.Sectors() + 1).empty());
}

TEST(DiskImage, AtrOfEachSectorSizeAndBootLayout) {
  // The layout written and the layout read differ for sectors of 128 and 512 bytes: the builder is
  // given Logical there, but the image must report None, and a layout is expected with 256 bytes.
  const struct {
    uint16_t sectorSize;
    uint32_t sectors;
    BootLayout written;
    disk::BootLayout read;
  } cases[] = {
      {128, 720, BootLayout::Logical, disk::BootLayout::None},
      {128, 1040, BootLayout::Logical, disk::BootLayout::None},
      {256, 720, BootLayout::Logical, disk::BootLayout::Logical},
      {256, 720, BootLayout::Physical, disk::BootLayout::Physical},
      {256, 720, BootLayout::Sio2pc, disk::BootLayout::Sio2pc},
      {256, 1440, BootLayout::Physical, disk::BootLayout::Physical},
      {256, 5, BootLayout::Logical, disk::BootLayout::Logical},
      {512, 100, BootLayout::Logical, disk::BootLayout::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.sectors) + " x " + std::to_string(c.sectorSize) + " " +
                 std::string(disk::BootLayoutWord(c.read)));
    const DiskBuilder disk = Numbered(c.sectorSize, c.sectors);
    const Bytes atr = disk.Atr(c.written);
    const std::optional<disk::Image> image = disk::OpenImage("d.atr", atr);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format, "ATR");
    EXPECT_EQ(image->sectorSize, c.sectorSize);
    EXPECT_EQ(image->boot, c.read);
    EXPECT_TRUE(image->Readable());
    EXPECT_EQ(Words(image->faults), std::vector<std::string>{});
    EXPECT_EQ(Words(image->warnings), std::vector<std::string>{});
    ExpectSectors(*image, disk);
  }
}

// With nothing stored in the third boot sector, a physical image has nothing
// where the SIO2PC layout has its gap, and reads as SIO2PC, as in emulators.
TEST(DiskImage, PhysicalLayoutWithAnEmptyThirdSectorReadsAsSio2pc) {
  DiskBuilder disk(256, 720);
  disk.Sector(1)[0] = 1;
  const Bytes atr = disk.Atr(BootLayout::Physical);
  const std::optional<disk::Image> image = disk::OpenImage("d.atr", atr);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->boot, disk::BootLayout::Sio2pc);
}

// The image comes in by value, so the caller's bytes stay as they were. The sector size is read
// back from bytes 4 and 5, low byte first, for the new header. The image must be at least as long
// as a header, since the copy writes over its start.
Bytes WithHeaderSize(Bytes atr, uint32_t dataSize) {
  const Bytes header = AtrHeader(dataSize, static_cast<uint16_t>(atr[4] | atr[5] << 8));
  std::copy(header.begin(), header.end(), atr.begin());
  return atr;
}

TEST(DiskImage, TheFilesLengthWinsOverTheHeader) {
  const DiskBuilder disk = Numbered(128, 720);
  // 100 * 128 is 12800 bytes in the header against the 720 * 128 = 92160 that follow it. The
  // sector count must come from the 92160, and the difference is a warning, not a fault.
  const Bytes atr = WithHeaderSize(disk.Atr(), 100 * 128);
  const std::optional<disk::Image> image = disk::OpenImage("d.atr", atr);
  ASSERT_TRUE(image);
  ExpectSectors(*image, disk);
  EXPECT_EQ(Words(image->faults), std::vector<std::string>{});
  ASSERT_EQ(Words(image->warnings), std::vector<std::string>{"header-size"});
  EXPECT_EQ(image->warnings[0].text, "the header gives 12800 bytes of sectors, the image holds 92160");
  // The high byte of the size, at byte 6.
  const Bytes big = Numbered(256, 65535).Atr();
  // 65535 sectors of 256 bytes come to almost 16 MiB. An ATR header counts in units of 16 bytes,
  // here more than a million, which two bytes cannot hold; a reader that left out byte 6 would see
  // a size too small and give a header-size warning.
  EXPECT_TRUE(disk::OpenImage("d.atr", big)->warnings.empty());
}

TEST(DiskImage, APartialLastSectorIsLeftOut) {
  const DiskBuilder disk = Numbered(128, 720);
  Bytes atr = disk.Atr();
  // Taking 28 bytes off leaves 128 - 28 = 100 bytes of sector 720. The 719 sectors before it are
  // whole and stay readable, while the header still gives the full length, hence the header-size
  // warning beside the fault.
  atr.resize(atr.size() - 28);
  const std::optional<disk::Image> image = disk::OpenImage("d.atr", atr);
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->Readable());
  EXPECT_EQ(image->sectorCount, 719u);
  ASSERT_EQ(Words(image->faults), std::vector<std::string>{"partial-sector"});
  EXPECT_EQ(image->faults[0].text, "the image ends 100 bytes into sector 720, which is left out");
  EXPECT_EQ(Words(image->warnings), std::vector<std::string>{"header-size"});
}

TEST(DiskImage, XfdByItsSize) {
  // An XFD has no header, so its length must give the sector size: 1040 * 128 = 133120 bytes is
  // the most for sectors of 128 bytes and 720 * 256 = 184320 the least for 256, so the two ranges
  // do not meet. The names show that the extension is matched in upper, lower or mixed case.
  const struct {
    const char* name;
    uint16_t sectorSize;
    uint32_t sectors;
  } cases[] = {
      {"d.xfd", 128, 720}, {"D.XFD", 128, 1040}, {"d.Xfd", 128, 1}, {"d.xfd", 256, 720}, {"d.xfd", 256, 1440},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.sectors) + " x " + std::to_string(c.sectorSize));
    const DiskBuilder disk = Numbered(c.sectorSize, c.sectors);
    const Bytes xfd = disk.Xfd();
    const std::optional<disk::Image> image = disk::OpenImage(c.name, xfd);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format, "XFD");
    EXPECT_EQ(image->sectorSize, c.sectorSize);
    EXPECT_EQ(image->boot, c.sectorSize == 256 ? disk::BootLayout::Physical : disk::BootLayout::None);
    EXPECT_TRUE(image->faults.empty());
    ExpectSectors(*image, disk);
  }
}

TEST(DiskImage, ImagesThatCannotBeRead) {
  const Bytes header = AtrHeader(0, 128);
  Bytes oddSectors = Numbered(128, 4).Atr();
  // Bytes 4 and 5 are the sector size, low byte first: 0x2C + 0x01 * 256 = 44 + 256.
  oddSectors[4] = 0x2C;  // 300
  oddSectors[5] = 0x01;
  // Some cases sit one step past a limit: 65536 sectors is one too many for any image, and 1041 *
  // 128 = 133248 bytes is one sector too many for 128-byte sectors, yet below 720 * 256 = 184320.
  // The 100 bytes after a header give no-sectors without a partial-sector fault beside it.
  const struct {
    const char* title;
    std::string name;
    Bytes bytes;
    std::string word;
    std::string text;
  } cases[] = {
      {"ATR sector size", "d.atr", oddSectors, "sector-size", "the ATR header gives a sector size of 300, not 128, 256 or 512"},
      {"ATR header only", "d.atr", header, "no-sectors", "the image holds no sector"},
      {"ATR header cut short", "d.atr", Bytes{0x96, 0x02, 0x00}, "no-sectors", "the image holds no sector"},
      {"ATR part of a sector", "d.atr", Join({header, Bytes(100, 1)}), "no-sectors", "the image holds no sector"},
      {"ATR too many sectors", "d.atr", Join({AtrHeader(0, 128), Bytes(65536 * 128, 0)}), "too-many-sectors",
       "the image holds 65536 sectors, more than the 65535 a drive can address"},
      {"XFD of no size", "d.xfd", Bytes(1000, 0), "xfd-size",
       "1000 bytes are neither up to 1040 sectors of 128 bytes nor 720 or more of 256"},
      {"XFD between the densities", "d.xfd", Bytes(1041 * 128, 0), "xfd-size",
       "133248 bytes are neither up to 1040 sectors of 128 bytes nor 720 or more of 256"},
      {"XFD empty", "d.xfd", Bytes{}, "no-sectors", "the image holds no sector"},
      {"ATX whatever its name", "d.atx.bak", TextBytes("AT8X...."), "atx-structure", "in the ATX image, the header is cut short at 8 bytes"},
      {"PRO", "d.PRO", Bytes{0x00, 0x10, 'P', 0x00}, "pro-structure", "in the PRO image, the header is cut short at 4 bytes"},
      {"DCM", "d.dcm", Bytes{0xFA, 0x01}, "dcm-cut", "the DCM archive ends inside the header of pass 1"},
      {"DCM split", "d.dcm", Bytes{0xF9, 0x01, 0x01, 0x00}, "dcm-cut", "the DCM archive ends inside the records of pass 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const std::optional<disk::Image> image = disk::OpenImage(c.name, c.bytes);
    // An image that is recognised but unreadable still comes back as a value, with its one fault
    // as the reason; an empty optional is kept for bytes that are no image, as NoDiskImageAtAll
    // checks.
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->Readable());
    ASSERT_EQ(Words(image->faults), std::vector<std::string>{c.word});
    EXPECT_EQ(image->faults[0].text, c.text);
    EXPECT_TRUE(image->Sector(1).empty());
  }
}

TEST(DiskImage, NoDiskImageAtAll) {
  // Near misses: a fitting name without the right first bytes, first bytes cut short, a packed ATR
  // whose name lacks the .atr before .gz, and a bare "xfd" with no dot, although its size would
  // fit.
  const struct {
    std::string name;
    Bytes bytes;
  } cases[] = {
      {"game.xex", {0xFF, 0xFF, 0x00, 0x20}},
      {"game.atr", TextBytes("no header")},  // an ATR is known by its header
      {"game.atr", Bytes{}},
      {"notes.gz", Gzip(Numbered(128, 720).Atr())},  // packed, but not as an image
      {"game.atx", TextBytes("ATX?")},
      {"game.pro", TextBytes("PRX")},
      {"game.dcm", Bytes{0xF8}},
      {"game.bin", TextBytes("AT8")},
      {"game.bin", Bytes{0x00, 0x10, 'P', '3'}},  // a PRO header without its records
      {"xfd", Bytes(720 * 128, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(disk::OpenImage(c.name, c.bytes));
    EXPECT_FALSE(disk::LooksLikeImage(c.name, c.bytes));
  }
  // The ATR header is enough, whatever the name.
  EXPECT_TRUE(disk::LooksLikeImage("game.xex", Numbered(128, 3).Atr()));
}

// A build without zlib unpacks nothing; under CI it has zlib.
class PackedImage : public ::testing::Test {
 protected:
  // Unpacking an empty gzip member needs no room, so the limit of 1 does not matter here and the
  // answer tells whether zlib is there. A fatal failure or a skip in SetUp keeps the test body
  // from running.
  void SetUp() override {
    if (disk::Gunzip(Gzip(Bytes{}), 1).result != disk::Unpacked::Result::Missing) return;
    if (UnderCi()) FAIL() << "built without zlib (Debian: zlib1g-dev)";
    GTEST_SKIP() << "built without zlib (Debian: zlib1g-dev); test skipped";
  }
};

TEST_F(PackedImage, AtrAndXfdInGzip) {
  const DiskBuilder single = Numbered(128, 720);
  const DiskBuilder dual = Numbered(256, 720);
  const Bytes singleAtr = single.Atr();
  const struct {
    std::string name;
    Bytes bytes;
    const DiskBuilder& disk;
    std::string format;
  } cases[] = {
      {"d.atr.gz", Gzip(singleAtr), single, "ATR.gz"},
      {"D.ATZ", Gzip(dual.Atr(BootLayout::Sio2pc)), dual, "ATR.gz"},
      {"d.XFD.GZ", Gzip(dual.Xfd()), dual, "XFD.gz"},
      // Members one after the other, as cat of two gzip files gives.
      {"d.atz", Join({Gzip(Bytes(singleAtr.begin(), singleAtr.begin() + 1000)),
                      Gzip(Bytes(singleAtr.begin() + 1000, singleAtr.end()))}),
       single, "ATR.gz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<disk::Image> image = disk::OpenImage(c.name, c.bytes);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format, c.format);
    EXPECT_TRUE(image->faults.empty());
    ExpectSectors(*image, c.disk);
  }
}

TEST_F(PackedImage, DamagedTooLargeOrNoAtrInside) {
  Bytes cut = Gzip(Numbered(128, 720).Atr());
  cut.resize(cut.size() / 2);
  Bytes badCrc = Gzip(Numbered(128, 720).Atr());
  // A gzip file ends in four bytes of CRC and four of length, so the sixth byte from the end is
  // the third of the CRC. Flipping one bit there leaves the data whole and makes the check fail.
  badCrc[badCrc.size() - 6] ^= 1;
  const struct {
    const char* title;
    Bytes bytes;
    std::string text;
  } cases[] = {
      {"cut short", cut, "the gzip data cannot be unpacked: the data ends early"},
      {"checksum", badCrc, "the gzip data cannot be unpacked: incorrect data check"},
      {"too large", Gzip(Bytes(disk::unpackLimit + 1, 0)), "the gzip data unpacks to larger than 16 MiB"},
      {"no ATR inside", Gzip(Numbered(128, 720).Xfd()), "the unpacked data does not begin with an ATR header"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const std::optional<disk::Image> image = disk::OpenImage("d.atr.gz", c.bytes);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format, "ATR.gz");
    ASSERT_EQ(image->faults.size(), 1u);
    EXPECT_EQ(image->faults[0].text, c.text);
    EXPECT_FALSE(image->Readable());
  }
  // Exactly the limit is still read.
  EXPECT_EQ(disk::Gunzip(Gzip(Bytes(disk::unpackLimit, 0)), disk::unpackLimit).result, disk::Unpacked::Result::Done);
}

}  // namespace
