// Damaged disks read as what they are: an image cut short keeps its file
// system and the files it still holds whole; a header whose sector size the
// file system contradicts, and a SpartaDOS root directory beyond the disk, are
// faults of a disk that is named; and a sector that two files reach goes to
// the one that reaches it first from its start, the other being told.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "DiskTesting.h"

namespace {

using Kind = Dos2Disk::Kind;
using Lines = std::vector<std::string>;

void PutWord(Bytes& bytes, std::size_t at, uint32_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// The first sectors of a disk as an ATR image whose header gives either the
// sectors kept or those of the whole disk.
Bytes CutAtr(const DiskBuilder& disk, uint32_t kept, bool headerOfWholeDisk) {
  const Bytes whole = disk.SectorData();
  std::size_t keptBytes = 0;
  for (uint32_t number = 1; number <= kept; ++number) keptBytes += disk.Sector(number).size();
  const Bytes data(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(keptBytes));
  return Join({AtrHeader(static_cast<uint32_t>(headerOfWholeDisk ? whole.size() : data.size()), disk.SectorSize()), data});
}

struct CutCase {
  const char* title;
  Kind kind;
  uint32_t sectors;
  uint32_t kept;
  bool headerOfWholeDisk;
  std::string fileSystem;
  Lines imageFaults;
  Lines listingFaults;
};

// Eight files in the first sectors and a large one that runs past the cut.
TEST(DamagedImages, AnImageCutShortKeepsItsFileSystemAndTheFilesItHoldsWhole) {
  const CutCase cases[] = {
      {"DOS 2.0S, the header of the image", Kind::Dos2, 720, 700, false, "DOS 2.0S", {},
       {"short-image: the image ends after sector 700, short of the 719 sectors that the VTOC's 707 usable sectors need"}},
      {"DOS 2.0S, the header of the disk", Kind::Dos2, 720, 700, true, "DOS 2.0S",
       {"short-image: the image ends after sector 700, short of the 720 sectors that the ATR header gives"}, {}},
      {"DOS 2.5", Kind::Dos25, 1040, 1000, false, "DOS 2.5", {},
       {"short-image: the image ends after sector 1000, short of the 1024 sectors that the VTOC's 1010 usable sectors "
        "need"}},
      {"DOS 2.5 without its VTOC2, the header of the disk", Kind::Dos25, 1040, 1000, true, "DOS 2.5",
       {"short-image: the image ends after sector 1000, short of the 1040 sectors that the ATR header gives"}, {}},
      {"MyDOS", Kind::MyDos, 720, 700, false, "MyDOS", {},
       {"short-image: the image ends after sector 700, short of the 720 sectors that the VTOC's 708 usable sectors need"}},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.title);
    Dos2Disk dos(c.kind, 128, c.sectors);
    std::vector<Bytes> files;
    for (uint8_t index = 0; index < 8; ++index) {
      files.push_back(Pattern(2000 + index * 100u, index));
      dos.AddFile("FILE" + std::to_string(index) + ".XEX", files.back());
    }
    // From sector 157 on, past the directory, to 10 sectors past the cut.
    const std::vector<uint32_t> big = dos.AddFile("BIG.DAT", Pattern((c.kept - 155) * 125, 9));
    ASSERT_GT(big.back(), c.kept);
    uint32_t lastKept = 0;
    uint32_t firstMissing = 0;
    for (const uint32_t sector : big) {
      if (sector <= c.kept) lastKept = sector;
      if (sector > c.kept && firstMissing == 0) firstMissing = sector;
    }
    const std::optional<disk::Disk> read = disk::ReadDisk("d.atr", CutAtr(dos.Build(), c.kept, c.headerOfWholeDisk));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->image.sectorCount, c.kept);
    EXPECT_EQ(FaultLines(read->image.faults), c.imageFaults);
    const disk::DiskListing& listing = read->listing;
    EXPECT_EQ(listing.fileSystem, c.fileSystem);
    EXPECT_EQ(FaultLines(listing.faults), c.listingFaults);
    Lines expected;
    for (uint8_t index = 0; index < 8; ++index) {
      expected.push_back("FILE" + std::to_string(index) + ".XEX");
      EXPECT_EQ(FileBytes(listing, expected.back()), files[index]);
    }
    expected.push_back("BIG.DAT [cut-off: sector " + std::to_string(lastKept) + " names sector " +
                       std::to_string(firstMissing) + ", which the disk has but the image, cut short after sector " +
                       std::to_string(c.kept) + ", does not hold]");
    EXPECT_EQ(FileLines(listing), expected);
  }
}

// The directories come after the files on these disks: cut before the root
// directory, none is listed; cut after it, a map that names a sector past the
// cut.
TEST(DamagedImages, ASpartaDosImageCutShortByItsBootSector) {
  SpartaDisk sparta(256, 720);
  const SpartaDisk::FileSectors a = sparta.AddFile("A.COM", Pattern(1000, 1));
  sparta.AddFile("B.COM", Pattern(300, 2));
  DiskBuilder disk = sparta.Build();
  const uint32_t root = sparta.DirectorySectors()[0].maps[0];
  ASSERT_LT(root, 300u);
  const std::optional<disk::Disk> before = disk::ReadDisk("d.atr", CutAtr(disk, root - 1, false));
  ASSERT_TRUE(before);
  EXPECT_EQ(before->listing.fileSystem, "SpartaDOS 2.x");
  const std::string cut = std::to_string(root - 1);
  EXPECT_EQ(FaultLines(before->listing.faults),
            (Lines{"short-image: the image ends after sector " + cut + ", short of the 720 sectors that the boot sector gives",
                   "cut-off: the root directory: the boot sector names sector " + std::to_string(root) +
                       ", which the disk has but the image, cut short after sector " + cut + ", does not hold"}));
  EXPECT_EQ(FileLines(before->listing), Lines{});

  PutWord(disk.Sector(a.maps[0]), 4 + 2 * 2, 600);
  const std::optional<disk::Disk> after = disk::ReadDisk("d.atr", CutAtr(disk, 300, false));
  ASSERT_TRUE(after);
  EXPECT_EQ(FileLines(after->listing),
            (Lines{"A.COM [cut-off: map sector " + std::to_string(a.maps[0]) +
                       " names sector 600, which the disk has but the image, cut short after sector 300, does not hold]",
                   "B.COM"}));
  EXPECT_EQ(FileBytes(after->listing, "A.COM"), Pattern(512, 1));
  EXPECT_EQ(FileBytes(after->listing, "B.COM"), Pattern(300, 2));
}

// A link beyond the disk the image was cut from is a bad link still.
TEST(DamagedImages, ALinkBeyondTheWholeDiskIsABadLink) {
  Dos2Disk dos(Kind::Dos2, 128, 720);
  const std::vector<uint32_t> a = dos.AddFile("A.COM", Pattern(300, 1));
  DiskBuilder disk = dos.Build();
  disk.Sector(a[1])[125] = static_cast<uint8_t>(3);  // number 0, then sector 800
  disk.Sector(a[1])[126] = static_cast<uint8_t>(800 & 0xFF);
  const std::optional<disk::Disk> read = disk::ReadDisk("d.atr", CutAtr(disk, 700, true));
  ASSERT_TRUE(read);
  EXPECT_EQ(FileLines(read->listing),
            Lines{"A.COM [bad-link: sector 5 names sector 800, which a disk of 720 sectors does not have]"});
}

// The ATR header of a DOS 2.0S disk that says 256-byte sectors, and that of a
// DOS 2.0D disk that says 128.
TEST(DamagedImages, AHeaderWhoseSectorSizeTheFileSystemContradicts) {
  struct HeaderCase {
    const char* title;
    uint16_t sectorSize;
    uint16_t headerSays;
    std::string fileSystem;
  };
  for (const HeaderCase& c : {HeaderCase{"DOS 2.0S", 128, 256, "DOS 2.0S"}, HeaderCase{"DOS 2.0D", 256, 128, "DOS 2.0D"}}) {
    SCOPED_TRACE(c.title);
    Dos2Disk dos(Kind::Dos2, c.sectorSize, 720);
    dos.AddFile("GAME.COM", Pattern(1000, 1));
    const Bytes data = dos.Build().SectorData();
    for (const bool packed : {false, true}) {
      const Bytes atr = Join({AtrHeader(static_cast<uint32_t>(data.size()), c.headerSays), data});
      const std::optional<disk::Disk> read = disk::ReadDisk(packed ? "d.atr.gz" : "d.atr", packed ? Gzip(atr) : atr);
      ASSERT_TRUE(read);
      if (packed && read->image.format == "ATR.gz" && !read->image.Readable()) continue;  // a build without zlib
      EXPECT_EQ(read->listing.fileSystem, c.fileSystem);
      EXPECT_EQ(read->image.sectorSize, c.sectorSize);
      EXPECT_EQ(read->image.sectorCount, 720u);
      EXPECT_EQ(FaultLines(read->image.faults),
                Lines{"header-sector-size: the ATR header gives sectors of " + std::to_string(c.headerSays) +
                      " bytes, the file system on it is laid out in sectors of " + std::to_string(c.sectorSize) +
                      ", as it is read"});
      EXPECT_EQ(FileLines(read->listing), Lines{"GAME.COM"});
      EXPECT_EQ(FileBytes(read->listing, "GAME.COM"), Pattern(1000, 1));
    }
  }
  // A disk without a file system at either size stays as its header says.
  const Bytes data = DiskBuilder(128, 720).SectorData();
  const std::optional<disk::Disk> plain = disk::ReadDisk("d.atr", Join({AtrHeader(static_cast<uint32_t>(data.size()), 256), data}));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->listing.fileSystem, "none");
  EXPECT_EQ(plain->image.sectorSize, 256);
  EXPECT_EQ(FaultLines(plain->image.faults), Lines{});
}

TEST(DamagedImages, ASpartaDosRootDirectoryBeyondTheDisk) {
  SpartaDisk sparta(128, 720);
  sparta.AddFile("A.COM", Pattern(100, 1));
  DiskBuilder disk = sparta.Build();
  Bytes& boot = disk.Sector(1);
  PutWord(boot, 9, 5000);
  // Without its sector size in byte 31 the first sector is not known for SpartaDOS's.
  EXPECT_EQ(List(disk.Atr()).fileSystem, "none");
  boot[31] = 0x80;
  const disk::DiskListing listing = List(disk.Atr());
  EXPECT_EQ(listing.fileSystem, "SpartaDOS 2.x");
  EXPECT_EQ(FileLines(listing), Lines{});
  EXPECT_EQ(FaultLines(listing.faults),
            Lines{"bad-link: the root directory: the boot sector names sector 5000, which a disk of 720 sectors does not have"});
  // Nor with a version it does not know, or its bitmap beyond the disk.
  boot[32] = 0x45;
  EXPECT_EQ(List(disk.Atr()).fileSystem, "none");
  boot[32] = 0x21;
  PutWord(boot, 16, 800);
  EXPECT_EQ(List(disk.Atr()).fileSystem, "none");
}

// MyDOS with 16-bit links, where no file number stops a chain: A.COM's
// chain runs into a sector of B.COM.
struct CrossCase {
  const char* title;
  std::function<void(DiskBuilder&, const std::vector<uint32_t>&, const std::vector<uint32_t>&)> damage;
  Lines files;
  std::size_t aBytes;
  std::size_t bBytes;
};

void SetWideNext(Bytes& sector, uint32_t next) {
  sector[253] = static_cast<uint8_t>(next >> 8);
  sector[254] = static_cast<uint8_t>(next);
}

TEST(DamagedImages, ASectorOfTwoFilesGoesToTheOneThatReachesItFirstFromItsStart) {
  const CrossCase cases[] = {
      {"A runs into the first sector of B",
       [](DiskBuilder& disk, const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
         SetWideNext(disk.Sector(a[1]), b[0]);
       },
       {"A.XEX [cross-link: sector 12 is also used by B.XEX]", "B.XEX"}, 2 * 253, 11780},
      {"B runs into the first sector of A",
       [](DiskBuilder& disk, const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
         SetWideNext(disk.Sector(b[3]), a[0]);
       },
       {"A.XEX", "B.XEX [cross-link: sector 4 is also used by A.XEX]"}, 2000, 4 * 253},
      {"A runs into the middle of B, which reaches it sooner",
       [](DiskBuilder& disk, const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
         SetWideNext(disk.Sector(a[5]), b[2]);
       },
       {"A.XEX [cross-link: sector 14 is also used by B.XEX]", "B.XEX"}, 6 * 253, 11780},
      // B's last sector links on past its count: A reads its own sectors first.
      {"B runs on past its count into the middle of A",
       [](DiskBuilder& disk, const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
         SetWideNext(disk.Sector(b.back()), a[3]);
       },
       {"A.XEX", "B.XEX [cross-link: sector 7 is also used by A.XEX]"}, 2000, 11780},
  };
  for (const CrossCase& c : cases) {
    SCOPED_TRACE(c.title);
    Dos2Disk dos(Kind::MyDos, 256, 1440);
    const std::vector<uint32_t> a = dos.AddFile("A.XEX", Pattern(2000, 1), 0x46);
    const std::vector<uint32_t> b = dos.AddFile("B.XEX", Pattern(11780, 2), 0x46);
    ASSERT_EQ(a.front(), 4u);
    ASSERT_EQ(b.front(), 12u);
    DiskBuilder disk = dos.Build();
    c.damage(disk, a, b);
    const disk::DiskListing listing = List(disk.Atr());
    EXPECT_EQ(FileLines(listing), c.files);
    const Bytes gotA = FileBytes(listing, "A.XEX");
    const Bytes gotB = FileBytes(listing, "B.XEX");
    EXPECT_EQ(gotA.size(), c.aBytes);
    EXPECT_EQ(gotB.size(), c.bBytes);
    // The file that keeps its sectors is read whole.
    if (c.files[0] == "A.XEX") {
      EXPECT_EQ(gotA, Pattern(2000, 1));
    }
    if (c.files[1] == "B.XEX") {
      EXPECT_EQ(gotB, Pattern(11780, 2));
    }
    EXPECT_EQ(FaultLines(listing.faults), Lines{});
  }
}

// A file's map that lists the first data sector of another: the other
// reaches it second from its start, the first file later.
TEST(DamagedImages, ASpartaDosSectorOfTwoFiles) {
  SpartaDisk sparta(256, 720);
  const SpartaDisk::FileSectors a = sparta.AddFile("A.COM", Pattern(2000, 1));
  const SpartaDisk::FileSectors b = sparta.AddFile("B.COM", Pattern(3000, 2));
  DiskBuilder disk = sparta.Build();
  PutWord(disk.Sector(a.maps[0]), 4 + 2 * 3, b.data[0]);
  const disk::DiskListing listing = List(disk.Atr());
  EXPECT_EQ(FileLines(listing), (Lines{"A.COM [cross-link: sector " + std::to_string(b.data[0]) + " is also used by B.COM]",
                                       "B.COM"}));
  EXPECT_EQ(FileBytes(listing, "A.COM"), Pattern(3 * 256, 1));
  EXPECT_EQ(FileBytes(listing, "B.COM"), Pattern(3000, 2));
}

// A directory keeps its sectors from a file read before it that runs into
// them, so that the files in it are not lost.
TEST(DamagedImages, ADirectoryKeepsItsSectorsFromAFileThatRunsIntoThem) {
  Dos2Disk dos(Kind::MyDos, 128, 720);
  const std::vector<uint32_t> a = dos.AddFile("A.COM", Pattern(300, 1));
  dos.BeginDirectory("SUB");
  const uint32_t sub = dos.DirectoryFirst();
  dos.AddFile("IN.COM", Pattern(200, 2));
  dos.EndDirectory();
  DiskBuilder disk = dos.Build();
  Bytes& last = disk.Sector(a.back());
  last[125] = static_cast<uint8_t>(sub >> 8);  // file number 0
  last[126] = static_cast<uint8_t>(sub);
  const disk::DiskListing listing = List(disk.Atr());
  EXPECT_EQ(FileLines(listing), (Lines{"A.COM [cross-link: sector " + std::to_string(sub) + " is also used by the directory SUB]",
                                       "SUB/IN.COM"}));
  EXPECT_EQ(FileBytes(listing, "SUB/IN.COM"), Pattern(200, 2));
  EXPECT_EQ(FaultLines(listing.faults), Lines{});
}

}  // namespace
