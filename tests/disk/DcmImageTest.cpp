// DCM archives: every record type in single, double and enhanced density, in
// one pass and many, single archives and split sets; what is known from the
// content alone; Altirra's density bits; and each kind of damage.

#include "disk/DcmImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disk/DiskImage.h"
#include "disk/DiskWalk.h"
#include "support/DcmWriter.h"
#include "support/DiskImageBuilder.h"

namespace {

std::vector<std::string> Words(const std::vector<disk::DiskFault>& faults) {
  std::vector<std::string> words;
  for (const disk::DiskFault& fault : faults) words.emplace_back(disk::FaultWord(fault.code));
  return words;
}

Bytes Join(const std::vector<Bytes>& parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

// A disk whose sectors need each record: zero sectors left out, a sector the
// same as the one before, ones that change only their beginning or their
// end, runs, bytes that do not pack, and the old $42 sector of one value.
DiskBuilder Varied(uint16_t sectorSize, uint32_t sectors) {
  DiskBuilder disk(sectorSize, sectors);
  for (uint32_t number = 1; number <= sectors; ++number) {
    Bytes& sector = disk.Sector(number);
    // The sector before, at this one's size (a boot sector is shorter).
    const auto before = [&] {
      Bytes bytes = disk.Sector(number - 1);
      bytes.resize(sector.size(), 0);
      return bytes;
    };
    switch (number % 8) {
      case 0:
        break;  // zeros
      case 1:
        for (std::size_t at = 0; at < sector.size(); ++at) sector[at] = static_cast<uint8_t>(number * 31 + at * 7);
        break;
      case 2:  // as sector 1 of the group, but its beginning
        sector = before();
        sector[0] ^= 0x55;
        sector[3] = static_cast<uint8_t>(number);
        break;
      case 3:  // its end changed
        sector = before();
        sector[sector.size() - 1] ^= 0xAA;
        sector[sector.size() - 9] = static_cast<uint8_t>(number);
        break;
      case 4:  // the same again
        sector = before();
        break;
      case 5:  // runs
        for (std::size_t at = 0; at < sector.size(); ++at) sector[at] = at < 10 ? static_cast<uint8_t>(at + number) : at < 60 ? 0x20 : 0x9B;
        break;
      case 6:  // a run from the first byte
        for (std::size_t at = 0; at < sector.size(); ++at) sector[at] = at < 40 ? 0 : static_cast<uint8_t>(at * number);
        break;
      case 7:  // one value, then four others: the $42 record
        std::fill(sector.begin(), sector.end(), static_cast<uint8_t>(number));
        for (std::size_t at = 124; at < 128; ++at) sector[at] = static_cast<uint8_t>(at);
        break;
    }
  }
  return disk;
}

void ExpectSectors(const disk::Image& image, const DiskBuilder& disk) {
  ASSERT_TRUE(image.Readable()) << (image.faults.empty() ? "" : image.faults[0].text);
  ASSERT_EQ(image.sectorSize, disk.SectorSize());
  ASSERT_EQ(image.sectorCount, disk.Sectors());
  for (uint32_t number = 1; number <= disk.Sectors(); ++number) {
    const std::span<const uint8_t> sector = image.Sector(number);
    ASSERT_EQ(Bytes(sector.begin(), sector.end()), disk.Sector(number)) << "sector " << number;
  }
}

DcmWriter EveryRecord(const DiskBuilder& disk) {
  DcmWriter writer(disk);
  // $42 was written by the first Diskcomm, for single density only.
  if (disk.SectorSize() == 128) {
    for (uint32_t number = 7; number <= disk.Sectors(); number += 8) writer.Force(number, 0x42);
  }
  writer.Force(8, 0x47);  // a zero sector stored after all
  return writer;
}

TEST(DcmImage, EveryRecordTypeInEachDensityAndPassing) {
  const struct {
    uint16_t sectorSize;
    uint32_t sectors;
    std::size_t passSize;
  } cases[] = {{128, 720, 0x5FFF}, {128, 1040, 0x5FFF}, {256, 720, 0x5FFF}, {128, 720, 900}, {256, 720, 2000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.sectors) + " x " + std::to_string(c.sectorSize) + ", passes of " + std::to_string(c.passSize));
    const DiskBuilder disk = Varied(c.sectorSize, c.sectors);
    DcmWriter writer = EveryRecord(disk);
    writer.PassSize(c.passSize);
    const Bytes archive = writer.Single();
    // Each record type is there.
    for (const uint8_t type : {0x41, 0x42, 0x43, 0x44, 0x46, 0x47}) {
      if (type == 0x42 && c.sectorSize == 256) continue;
      EXPECT_NE(std::find_if(archive.begin(), archive.end(), [&](uint8_t b) { return (b & 0x7F) == type; }), archive.end());
    }
    EXPECT_TRUE(disk::LooksLikeDcm(archive));
    const std::optional<disk::Image> image = disk::OpenImage("disk", archive);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format, "DCM");
    ExpectSectors(*image, disk);
    EXPECT_TRUE(image->warnings.empty());
    EXPECT_TRUE(image->flaws.empty());
    // A split set joined in order reads the same, its buffer starting afresh with each part.
    const std::vector<Bytes> parts = writer.Split();
    if (c.passSize < 0x5FFF) {
      EXPECT_GT(parts.size(), 1u);
    }
    const std::optional<disk::Image> joined = disk::OpenImage("disk.dcm", Join(parts));
    ASSERT_TRUE(joined);
    ExpectSectors(*joined, disk);
  }
}

TEST(DcmImage, SectorsBeyondTheStandardCountAndZerosAtTheEnd) {
  // The sector count is not stored: a longer disk takes its highest sector,
  // a shorter one is padded to the density's count with zeros.
  DiskBuilder longer = Varied(128, 800);
  longer.Sector(800)[0] = 1;
  const std::optional<disk::Image> image = disk::OpenImage("d.dcm", DcmWriter(longer).Single());
  ASSERT_TRUE(image);
  ExpectSectors(*image, longer);
  DiskBuilder shorter = Varied(128, 720);
  for (uint32_t number = 600; number <= 720; ++number) std::fill(shorter.Sector(number).begin(), shorter.Sector(number).end(), 0);
  const std::optional<disk::Image> padded = disk::OpenImage("d.dcm", DcmWriter(shorter).Single());
  ASSERT_TRUE(padded);
  ExpectSectors(*padded, shorter);
}

TEST(DcmImage, KnownByItsContentTheNameTakingADamagedHeader) {
  const Bytes archive = DcmWriter(Varied(128, 720)).Single();
  EXPECT_TRUE(disk::LooksLikeImage("anything.bin", archive));
  Bytes secondPass = archive;
  secondPass[1] = (secondPass[1] & 0xE0) | 2;
  EXPECT_FALSE(disk::LooksLikeImage("anything.bin", secondPass));
  EXPECT_FALSE(disk::LooksLikeImage("anything.bin", Bytes{0xFA, 0x01, 0x01, 0x00, 0x30}));  // no record type
  EXPECT_FALSE(disk::LooksLikeImage("anything.bin", Bytes{0xFA, 0x61, 0x01, 0x00, 0x47}));  // no density
  // Named .dcm, a damaged header is the archive's fault.
  const std::optional<disk::Image> named = disk::OpenImage("GAME.DCM", secondPass);
  ASSERT_TRUE(named);
  EXPECT_EQ(Words(named->warnings), std::vector<std::string>{"dcm-header"});
  EXPECT_EQ(named->warnings[0].text, "the first pass is numbered 2, not 1");
  EXPECT_TRUE(named->Readable());
}

// Altirra writes the density bits of double and enhanced density swapped,
// and numbers the pass 0: read as the other density, with a warning.
TEST(DcmImage, AltirrasSwappedDensityBits) {
  for (const uint16_t size : {uint16_t{128}, uint16_t{256}}) {
    DiskBuilder disk = Varied(size, size == 128 ? 1040 : 720);
    for (uint32_t number = 41; number <= disk.Sectors(); ++number) std::fill(disk.Sector(number).begin(), disk.Sector(number).end(), 0);
    Bytes archive = DcmWriter(disk).Single();
    ASSERT_EQ(archive[1] & 0x80, 0x80) << "one pass";
    archive[1] = size == 128 ? 0xA0 : 0xC0;
    const std::optional<disk::Image> image = disk::OpenImage("d.dcm", archive);
    ASSERT_TRUE(image);
    ExpectSectors(*image, disk);
    ASSERT_EQ(Words(image->warnings), (std::vector<std::string>{"dcm-header", "dcm-header"}));
    EXPECT_EQ(image->warnings[0].text, size == 128 ? "the density bits say double density, the records are of enhanced (as Altirra writes them)"
                                                   : "the density bits say enhanced density, the records are of double (as Altirra writes them)");
  }
}

TEST(DcmImage, DamageIsTheArchivesFault) {
  DiskBuilder disk = Varied(128, 720);
  disk.Sector(1) = disk.Sector(5);  // runs
  DcmWriter writer(disk);
  writer.PassSize(3000);
  const Bytes archive = writer.Single();
  const std::vector<Bytes> parts = writer.Split();
  ASSERT_GE(parts.size(), 3u);
  const std::size_t secondPass = parts[0].size();
  const auto changed = [&](std::size_t at, uint8_t value) {
    Bytes bytes = archive;
    bytes[at] = value;
    return bytes;
  };
  const auto cut = [&](std::size_t size) { return Bytes(archive.begin(), archive.begin() + static_cast<std::ptrdiff_t>(size)); };
  // Sector 1's record begins at 4; it packs as runs ($43), with sector 2 after it.
  ASSERT_EQ(archive[4], 0xC3);
  const struct {
    const char* title;
    Bytes bytes;
    std::string word;
    std::string text;
  } cases[] = {
      {"cut in a record", cut(8), "dcm-cut", "the DCM archive ends inside the record of sector 1"},
      {"cut before the end of a pass", cut(secondPass - 1), "dcm-cut", "the DCM archive ends inside the records of pass 1"},
      {"cut between passes", cut(secondPass), "dcm-cut", "the DCM archive ends inside the header of pass 2"},
      {"cut in a pass header", cut(secondPass + 2), "dcm-cut", "the DCM archive ends inside the header of pass 2"},
      {"a type DCM does not have", changed(4, 0xC8), "dcm-record", "the record of sector 1 has the type $C8, which DCM does not have"},
      {"a run that goes back", changed(5, 0x90), "dcm-record", "the record of sector 1 has a run ending at byte 144 after byte 0 of 128"},
      {"sector 0", changed(2, 0), "dcm-record", "the record of sector 0 names a sector that no Diskcomm disk has (1 to 9999)"},
      {"density bits 11", changed(1, 0x61), "dcm-pass", "pass 1 gives density bits 11, which no disk has"},
      {"density changed", changed(secondPass + 1, 0x42), "dcm-pass", "pass 2 changes the density of the archive"},
      {"another archive type", changed(secondPass, 0xF9), "dcm-pass", "pass 2 begins with $F9, not the archive type of the first"},
      {"a split set without its last part", Join({parts[0], parts[1]}), "dcm-parts",
       "the split set stops after 2 parts, before its last pass: part 3 is missing"},
      {"a single archive without its last pass", Bytes(archive.begin(), archive.begin() + static_cast<std::ptrdiff_t>(secondPass)),
       "dcm-cut", "the DCM archive ends inside the header of pass 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const std::optional<disk::Image> image = disk::OpenImage("d.dcm", c.bytes);
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->Readable());
    ASSERT_EQ(Words(image->faults), std::vector<std::string>{c.word});
    EXPECT_EQ(image->faults[0].text, c.text);
    EXPECT_TRUE(image->Sector(1).empty());
  }
}

TEST(DcmImage, RecordsOutOfOrderAndBytesAfterTheLastPassAreWarnings) {
  DiskBuilder disk(128, 720);
  disk.Sector(10)[0] = 1;
  disk.Sector(5)[0] = 2;
  // Sector 10, then sector 5: the later record of a sector is taken.
  Bytes archive = {0xFA, 0x81, 10, 0, 0x47};
  archive.insert(archive.end(), disk.Sector(10).begin(), disk.Sector(10).end());
  archive.insert(archive.end(), {5, 0, 0xC1, 0, 2, 0x45, 0xEE, 0xEE});
  const std::optional<disk::Image> image = disk::OpenImage("d.dcm", archive);
  ASSERT_TRUE(image);
  ExpectSectors(*image, disk);
  ASSERT_EQ(Words(image->warnings), (std::vector<std::string>{"sector-order", "trailing-bytes"}));
  EXPECT_EQ(image->warnings[0].text, "the record of sector 5 comes after that of sector 10; the later record is taken");
  EXPECT_EQ(image->warnings[1].text, "2 bytes follow the end of the image, and are not read");
}

TEST(DcmImage, TheNamesOfTheOtherPartsOfASplitSet) {
  EXPECT_EQ(disk::SplitPartName("GAME1.DCM", 2), "GAME2.DCM");
  EXPECT_EQ(disk::SplitPartName("disks/DISK01.DCM", 12), "disks/DISK12.DCM");
  EXPECT_EQ(disk::SplitPartName("game9.dcm", 10), "game10.dcm");
  EXPECT_EQ(disk::SplitPartName("part1", 3), "part3");
  EXPECT_EQ(disk::SplitPartName("GAME.DCM", 2), "");
  EXPECT_EQ(disk::SplitPartName("set1/GAME.DCM", 2), "");
  EXPECT_EQ(disk::SplitPartName("set1.d/GAME", 2), "");
}

TEST(DcmImage, APartOfASplitSetAloneAndOneWithoutTheRest) {
  const DiskBuilder disk = Varied(128, 720);
  const std::vector<Bytes> parts = DcmWriter(disk).PassSize(3000).Split();
  ASSERT_GE(parts.size(), 3u);
  // A later part holds no disk of its own.
  const std::optional<disk::Image> second = disk::OpenImage("GAME2.DCM", parts[1]);
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->faults.empty());
  EXPECT_EQ(second->splitPart, 2u);
  EXPECT_EQ(second->sectorCount, 0u);
  ASSERT_EQ(Words(second->warnings), std::vector<std::string>{"dcm-part"});
  EXPECT_EQ(second->warnings[0].text, "part 2 of a split set, whose sectors are read with its first part");
  EXPECT_TRUE(disk::IsOpenSplitSet(parts[0]));
  EXPECT_FALSE(disk::IsOpenSplitSet(Join(parts)));
  EXPECT_FALSE(disk::IsOpenSplitSet(DcmWriter(disk).PassSize(3000).Single()));
  // The first alone names the part it lacks.
  const std::optional<disk::Image> first = disk::OpenImage("GAME1.DCM", parts[0]);
  ASSERT_TRUE(first);
  ASSERT_EQ(Words(first->faults), std::vector<std::string>{"dcm-parts"});
  EXPECT_EQ(first->faults[0].text, "the split set stops after 1 part, before its last pass: part 2 (GAME2.DCM) is missing");
}

// The zero sectors at the end of a disk are left out of the archive: the
// file system on it tells the disk's count.
TEST(DcmImage, TheFileSystemGivesTheSectorsOfALargerDisk) {
  Dos2Disk mydos(Dos2Disk::Kind::MyDos, 256, 1440);
  mydos.AddFile("GAME.COM", Bytes(3000, 0x4C));
  SpartaDisk sparta(256, 1440);
  sparta.AddFile("GAME.COM", Bytes(3000, 0x4C));
  for (DiskBuilder disk : {mydos.Build(), sparta.Build()}) {
    // Nothing past sector 700 but zeros, the bitmap aside.
    for (uint32_t number = 700; number <= disk.Sectors(); ++number) std::fill(disk.Sector(number).begin(), disk.Sector(number).end(), 0);
    const std::optional<disk::Disk> read = disk::ReadDisk("d.dcm", DcmWriter(disk).Single());
    ASSERT_TRUE(read);
    SCOPED_TRACE(read->listing.fileSystem);
    EXPECT_EQ(read->image.sectorCount, 1440u);
    EXPECT_TRUE(read->listing.faults.empty()) << read->listing.faults[0].text;
    ASSERT_EQ(read->listing.files.size(), 1u);
    EXPECT_EQ(read->listing.files[0].bytes, Bytes(3000, 0x4C));
  }
}

}  // namespace
