// PRO images: versions 2 and 3, the sectors and their phantom copies, the
// inverted status, and each kind of damage.

#include "disk/ProImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DiskTesting.h"
#include "disk/DiskImage.h"
#include "support/DiskImageBuilder.h"
#include "support/ProWriter.h"

namespace {

// Sector n begins with the byte n * 5 + 3 and counts up by one from there, modulo 256: sector 1
// starts 8, 9, 10 and sector 2 starts 13, 14, 15. Neighbours therefore differ, so a read that is
// off by one record shows up. The contents repeat after 256 sectors.
DiskBuilder Numbered(uint32_t sectors) {
  DiskBuilder disk(128, sectors);
  for (uint32_t number = 1; number <= sectors; ++number) {
    Bytes& sector = disk.Sector(number);
    for (std::size_t at = 0; at < sector.size(); ++at) sector[at] = static_cast<uint8_t>(number * 5 + at + 3);
  }
  return disk;
}

// A failed open is recorded without stopping the test, and the caller then gets an empty image for
// its own checks. The default name ends in .pro, which lets bytes with a damaged header still be
// opened as a PRO image.
disk::Image Open(const Bytes& bytes, const std::string& name = "d.pro") {
  std::optional<disk::Image> image = disk::OpenImage(name, bytes);
  EXPECT_TRUE(image);
  return image ? std::move(*image) : disk::Image{};
}

TEST(ProImage, BothVersionsWithPhantoms) {
  for (const auto& [version, count] : {std::pair<char, uint32_t>{'3', 720}, {'2', 720}, {'3', 1040}, {'2', 1040}, {'3', 500}}) {
    SCOPED_TRACE(std::string(1, version) + " " + std::to_string(count));
    const DiskBuilder disk = Numbered(count);
    ProWriter writer(disk, version);
    writer.AddPhantom(10, disk.Sector(10));  // the same again: no flaw
    const Bytes pro = writer.Build();
    EXPECT_TRUE(disk::LooksLikeImage("no name", pro));
    const disk::Image image = Open(pro);
    EXPECT_EQ(image.format, "PRO");
    // The message reads the first fault only when the check fails, and then there is one.
    ASSERT_TRUE(image.faults.empty()) << image.faults[0].text;
    ASSERT_EQ(image.sectorCount, count);
    for (uint32_t number = 1; number <= count; ++number) ASSERT_EQ(SectorOf(image, number), disk.Sector(number)) << number;
  }
}

TEST(ProImage, TheCopyReadAndTheFlawsOfTheImage) {
  const DiskBuilder disk = Numbered(720);
  const Bytes other(128, 0x77);
  ProWriter writer(disk);
  // Sector 5 has a sound first copy, so that one is read although a phantom differs. Sector 6's
  // own record has a CRC error, so its sound phantom is read. Sectors 7 and 8 have no phantom to
  // fall back on: 7 reads as zeros, and 8 keeps the bytes that came with the error.
  writer.AddPhantom(5, other).AddPhantom(5, disk.Sector(5));
  writer.Status(6, ProWriter::crcError).AddPhantom(6, other);
  writer.Status(7, ProWriter::notFound);
  writer.Status(8, ProWriter::crcError);
  const disk::Image image = Open(writer.Build());
  ASSERT_TRUE(image.Readable());
  EXPECT_EQ(FaultLines(image.faults),
            (std::vector<std::string>{"duplicate-sectors: copies of sectors 5-6 that differ; the first sound copy is read",
                                      "damaged-sectors: no sound copy of sectors 7-8: each was read with an error (CRC, deleted or no data)"}));
  EXPECT_EQ(SectorOf(image, 5), disk.Sector(5));
  EXPECT_EQ(SectorOf(image, 6), other);
  EXPECT_EQ(SectorOf(image, 7), Bytes(128, 0));
  EXPECT_EQ(SectorOf(image, 8), disk.Sector(8));
}

TEST(ProImage, KnownByItsHeaderAndSizeTheNameTakingDamage) {
  Bytes pro = ProWriter(Numbered(720)).Build();
  // The record count has its low byte here: 720 is $02D0, and flipping the lowest bit gives $02D1,
  // or 721. The count then disagrees with the file's size.
  pro[1] ^= 1;
  EXPECT_FALSE(disk::LooksLikeImage("d.bin", pro));
  const disk::Image image = Open(pro);
  EXPECT_EQ(FaultLines(image.faults), std::vector<std::string>{"pro-structure: in the PRO image, the header gives 721 records, the file holds 720"});
}

TEST(ProImage, DamageOfTheStructure) {
  const DiskBuilder disk = Numbered(720);
  const Bytes pro = ProWriter(disk).AddPhantom(3, Bytes(128, 1)).Build();
  const auto changed = [&](std::size_t at, uint8_t value) {
    Bytes bytes = pro;
    bytes[at] = value;
    return bytes;
  };
  // Records of 140 bytes follow a header of 16, so the record of sector 3 begins at 296. The
  // phantom makes 721 records, and cutting 40 bytes leaves 100 of the last. Writing $10 over the
  // high byte of 720 ($02D0) gives $10D0, or 4304 sectors.
  const std::size_t sector3 = 16 + 2 * 140;
  const struct {
    const char* title;
    Bytes bytes;
    std::string text;
  } cases[] = {
      {"header cut", Bytes(pro.begin(), pro.begin() + 10), "the header is cut short at 10 bytes"},
      {"part of a record", Bytes(pro.begin(), pro.end() - 40), "the records end 100 bytes into record 721"},
      {"too many sectors", changed(6, 0x10), "the header gives 4304 sectors, more than the 721 records"},
      {"phantom beyond", changed(sector3 + 7, 2), "phantom copy 1 of sector 3 is numbered 2, which the image does not have"},
      {"phantom 0", changed(sector3 + 7, 0), "phantom copy 1 of sector 3 is numbered 0, which the image does not have"},
      {"too many phantoms", changed(sector3 + 5, 6), "sector 3 gives 6 phantom copies, more than the 5 a record names"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const disk::Image image = Open(c.bytes);
    EXPECT_FALSE(image.Readable());
    ASSERT_EQ(FaultLines(image.faults), std::vector<std::string>{"pro-structure: in the PRO image, " + c.text});
  }
}

}  // namespace
