// The sectors of DCM, ATX and PRO images as atari800's own readers give them:
// its DCM to ATR converter, and its drive reading sectors of a mounted ATX
// or PRO image. Its limits: a DCM converted to at least 720 sectors, ATX in
// single density only, of a sector with copies the one under the head, and
// a buffer cleared at every pass of a DCM archive (their other cases are
// tested against the writers in the format tests).

#include <gtest/gtest.h>

#include "DiskTesting.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "disk/DiskImage.h"
#include "support/AtxWriter.h"
#include "support/DcmWriter.h"
#include "support/DiskImageBuilder.h"
#include "support/ProWriter.h"
#include "support/TempDir.h"

extern "C" {
#include "compfile.h"
#include "sio.h"
}

namespace {

DiskBuilder Varied(uint16_t sectorSize, uint32_t sectors) {
  DiskBuilder disk(sectorSize, sectors);
  for (uint32_t number = 1; number <= sectors; ++number) {
    Bytes& sector = disk.Sector(number);
    if (number % 9 == 0) continue;  // zeros, left out of a DCM
    const Bytes before = [&] {
      Bytes bytes = number > 1 ? disk.Sector(number - 1) : Bytes{};
      bytes.resize(sector.size(), 0);
      return bytes;
    }();
    switch (number % 5) {
      case 0:
        sector = before;
        break;
      case 1:
        for (std::size_t at = 0; at < sector.size(); ++at) sector[at] = static_cast<uint8_t>(number * 13 + at * 3);
        break;
      case 2:
        sector = before;
        sector[1] ^= 0x40;
        break;
      case 3:
        sector = before;
        sector[sector.size() - 2] ^= 0x11;
        break;
      case 4:
        for (std::size_t at = 0; at < sector.size(); ++at) sector[at] = at < 20 ? static_cast<uint8_t>(at) : 0x9B;
        break;
    }
  }
  return disk;
}

disk::Image Open(const std::string& name, const Bytes& bytes) {
  std::optional<disk::Image> image = disk::OpenImage(name, bytes);
  EXPECT_TRUE(image);
  return image ? std::move(*image) : disk::Image{};
}

// The ATR that atari800 converts the archive to, or nothing when it refuses it.
std::optional<Bytes> ConvertedByAtari800(const Bytes& archive) {
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  std::fwrite(archive.data(), 1, archive.size(), in);
  std::rewind(in);
  const bool done = CompFile_DCMtoATR(in, out) != 0;
  Bytes atr;
  if (done) {
    std::rewind(out);
    std::array<uint8_t, 4096> chunk{};
    for (std::size_t got; (got = std::fread(chunk.data(), 1, chunk.size(), out)) > 0;) atr.insert(atr.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
  }
  std::fclose(in);
  std::fclose(out);
  if (!done) return std::nullopt;
  return atr;
}

TEST(ImageReadersAtari800, DcmSectorsAsAtari800ConvertsThem) {
  const struct {
    const char* title;
    uint16_t sectorSize;
    uint32_t sectors;
    bool split;
  } cases[] = {
      {"single density", 128, 720, false},
      {"enhanced density", 128, 1040, false},
      {"double density", 256, 720, false},
      {"a split set joined", 128, 720, true},
      {"a split set of double density joined", 256, 720, true},
      {"a longer disk", 128, 901, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    DiskBuilder disk = Varied(c.sectorSize, c.sectors);
    DcmWriter writer(disk);
    writer.WholeFirstRecords();
    if (c.sectorSize == 128) {
      // The old record of one value and four others.
      std::fill(disk.Sector(7).begin(), disk.Sector(7).end(), 0x31);
      disk.Sector(7)[126] = 0x32;
      writer.Force(7, 0x42);
    }
    Bytes archive;
    if (c.split) {
      writer.PassSize(2500);
      for (const Bytes& part : writer.Split()) archive.insert(archive.end(), part.begin(), part.end());
    } else {
      archive = writer.Single();
    }
    const std::optional<Bytes> atr = ConvertedByAtari800(archive);
    ASSERT_TRUE(atr) << "atari800 refused the archive";
    const disk::Image image = Open("d.dcm", archive);
    ASSERT_TRUE(image.Readable());
    const Bytes ours = disk::AtrBytes(image);
    ASSERT_EQ(ours.size(), atr->size());
    const auto differ = std::mismatch(ours.begin(), ours.end(), atr->begin());
    EXPECT_EQ(differ.first, ours.end()) << "from byte " << (differ.first - ours.begin());
    // And both are the disk.
    for (uint32_t number = 1; number <= disk.Sectors(); ++number) ASSERT_EQ(SectorOf(image, number), disk.Sector(number)) << number;
  }
}

// Reads every sector of the image mounted in atari800's first drive: the
// status of each read ('C' complete, 'E' error) and its bytes.
struct DriveRead {
  char status;
  Bytes bytes;
};

std::vector<DriveRead> ReadByAtari800(const std::string& name, const Bytes& bytes, uint32_t sectors) {
  TempDir dir;
  dir.Write(name, bytes);
  const std::string path = dir.path() + "/" + name;
  std::vector<DriveRead> reads;
  if (!SIO_Mount(1, path.c_str(), TRUE)) return reads;
  for (uint32_t number = 1; number <= sectors; ++number) {
    std::array<UBYTE, 256> buffer{};
    const int status = SIO_ReadSector(0, static_cast<int>(number), buffer.data());
    reads.push_back({static_cast<char>(status), Bytes(buffer.begin(), buffer.begin() + 128)});
  }
  SIO_Dismount(1);
  return reads;
}

void ExpectSameSectors(const disk::Image& image, const std::vector<DriveRead>& reads) {
  ASSERT_EQ(reads.size(), image.sectorCount) << "atari800 did not mount the image";
  for (uint32_t number = 1; number <= image.sectorCount; ++number) {
    const disk::SectorFlaw flaw = image.FlawOf(number);
    if (flaw == disk::SectorFlaw::Damaged || flaw == disk::SectorFlaw::Missing) {
      EXPECT_EQ(reads[number - 1].status, 'E') << "sector " << number;
      continue;
    }
    // A weak sector is an error to the drive, its bytes still read.
    if (flaw == disk::SectorFlaw::Weak) {
      EXPECT_EQ(reads[number - 1].status, 'E') << "sector " << number;
      EXPECT_EQ(reads[number - 1].bytes, SectorOf(image, number)) << "sector " << number;
      continue;
    }
    if (flaw == disk::SectorFlaw::Duplicate) continue;  // atari800 reads the copy under the head
    ASSERT_EQ(reads[number - 1].status, 'C') << "sector " << number;
    ASSERT_EQ(reads[number - 1].bytes, SectorOf(image, number)) << "sector " << number;
  }
}

TEST(ImageReadersAtari800, AtxSectorsAsAtari800ReadsThem) {
  const DiskBuilder disk = Varied(128, 720);
  AtxWriter writer(disk);
  writer.AddCopy(30, disk.Sector(30));  // the same twice
  writer.AddCopy(31, Bytes(128, 0xE5));
  writer.Status(32, AtxWriter::crcError);
  writer.Status(33, AtxWriter::missingData);
  writer.Remove(34).Remove(700);
  writer.Weak(40, 64);
  writer.Reversed(3);
  const Bytes atx = writer.Build();
  const disk::Image image = Open("d.atx", atx);
  ASSERT_TRUE(image.Readable());
  ExpectSameSectors(image, ReadByAtari800("d.atx", atx, image.sectorCount));
}

TEST(ImageReadersAtari800, ProSectorsAsAtari800ReadsThem) {
  for (const char version : {'3', '2'}) {
    for (const uint32_t count : {720u, 1040u}) {
      SCOPED_TRACE(std::string(1, version) + " " + std::to_string(count));
      const DiskBuilder disk = Varied(128, count);
      ProWriter writer(disk, version);
      writer.AddPhantom(12, disk.Sector(12)).AddPhantom(13, Bytes(128, 0x44)).AddPhantom(13, Bytes(128, 0x45));
      writer.Status(14, ProWriter::crcError).Status(15, ProWriter::notFound);
      const Bytes pro = writer.Build();
      const disk::Image image = Open("d.pro", pro);
      ASSERT_TRUE(image.Readable());
      const std::vector<DriveRead> reads = ReadByAtari800("d.pro", pro, image.sectorCount);
      ExpectSameSectors(image, reads);
      // A sector with phantoms: atari800 gives its first copy on the first read, as Tolvane reads it.
      ASSERT_EQ(reads.size(), image.sectorCount);
      EXPECT_EQ(reads[12].bytes, SectorOf(image, 13));
    }
  }
}

}  // namespace
