// SpartaDOS and BW-DOS: files through their sector maps, directories in
// directories, each version and sector size, and each fault of a map, an
// entry and a directory.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DiskTesting.h"

namespace {

using Lines = std::vector<std::string>;
using FileSectors = SpartaDisk::FileSectors;

// Stores the low byte first. Bits above the sixteenth are dropped, so a value must stay below
// 65536.
void PutWord(Bytes& bytes, std::size_t at, uint32_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

TEST(SpartaDos, EachVersionAndSectorSize) {
  const struct {
    uint16_t sectorSize;
    uint32_t sectors;
    uint8_t version;
    std::string fileSystem;
  } cases[] = {
      {128, 720, 0x11, "SpartaDOS 1.x"},
      {256, 720, 0x21, "SpartaDOS 2.x"},
      {256, 1440, 0x20, "SpartaDOS 2.x"},
      {512, 300, 0x21, "SpartaDOS 2.x"},
      {128, 1040, 0x32, "SpartaDOS (version $32)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fileSystem + ", " + std::to_string(c.sectors) + " x " + std::to_string(c.sectorSize));
    SpartaDisk sparta(c.sectorSize, c.sectors, c.version, "MY DISK");
    const Bytes big = Pattern(20000, 1);  // more than one map on each size
    sparta.AddFile("A.COM", Pattern(1000, 2));
    sparta.AddFile("BIG.DAT", big);
    sparta.AddFile("EMPTY", {});
    sparta.AddFile("LOCKED.EXE", Pattern(100, 3), 0x09);
    // The calls nest: a file goes into the directory begun last and not yet ended, so MORE.COM
    // lands in UTILS after SUB is closed. The listing expected below walks a directory's files at
    // the place of its entry, before the entries that follow it.
    sparta.BeginDirectory("UTILS");
    sparta.AddFile("COPY.COM", Pattern(300, 4));
    sparta.BeginDirectory("SUB");
    sparta.AddFile("DEEP.COM", Pattern(50, 5));
    sparta.EndDirectory();
    sparta.AddFile("MORE.COM", Pattern(60, 6));
    sparta.EndDirectory();
    sparta.AddFile("Z.COM", Pattern(70, 7));
    const DiskBuilder built = sparta.Build();
    const disk::DiskListing listing = List(built.Atr());
    EXPECT_EQ(listing.fileSystem, c.fileSystem);
    EXPECT_EQ(listing.volume, "MY%20DISK");
    // The free count is a word of the boot sector, low byte first; the shift binds tighter than
    // the bitwise or.
    EXPECT_EQ(listing.freeSectors, built.Sector(1)[13] | built.Sector(1)[14] << 8);
    EXPECT_EQ(FileLines(listing), (Lines{"A.COM", "BIG.DAT", "EMPTY", "LOCKED.EXE", "UTILS/COPY.COM", "UTILS/SUB/DEEP.COM",
                                         "UTILS/MORE.COM", "Z.COM"}));
    EXPECT_EQ(FileBytes(listing, "BIG.DAT"), big);
    EXPECT_EQ(FileBytes(listing, "UTILS/SUB/DEEP.COM"), Pattern(50, 5));
    EXPECT_EQ(FileBytes(listing, "EMPTY"), Bytes{});
    // A map spends 4 bytes on links and 2 on each data sector, and the count of a file's sectors
    // includes its maps. With 128-byte sectors, 20000 bytes take 157 data sectors and 3 maps of 62
    // entries, 160 in all; with 256-byte sectors they take 79 and one map of 126.
    const uint32_t perMap = (c.sectorSize - 4u) / 2;
    const uint32_t bigData = (20000 + c.sectorSize - 1) / c.sectorSize;
    EXPECT_EQ(listing.files[1].sectors, bigData + (bigData + perMap - 1) / perMap);
    EXPECT_FALSE(listing.files[0].locked);
    EXPECT_TRUE(listing.files[3].locked);
    EXPECT_EQ(FaultLines(listing.faults), Lines{});
    EXPECT_EQ(FaultLines(listing.warnings), Lines{});
  }
}

// The sectors of A.COM (1000 bytes: four data sectors in one map) and B.COM,
// and of the root directory.
struct Layout {
  FileSectors a;
  FileSectors b;
  FileSectors root;
};

// The sector of the root directory's entries, and where entry number (from
// 1; 0 is its header) begins in it.
Bytes& RootEntry(DiskBuilder& disk, const Layout& layout, std::size_t number, std::size_t& at) {
  // A.COM's entry begins at 23 and B.COM's at 46, both within the directory's first data sector,
  // which is the only one this reaches.
  at = number * 23;
  return disk.Sector(layout.root.data[0]);
}

// Within an entry, offset 1 is the file's first map sector and offset 3 the low 16 bits of its
// size.
void PutEntryWord(DiskBuilder& disk, const Layout& layout, std::size_t number, std::size_t offset, uint32_t value) {
  std::size_t at = 0;
  Bytes& sector = RootEntry(disk, layout, number, at);
  PutWord(sector, at + offset, value);
}

// One kind of damage, done to a disk that was sound when built, and what the listing must then
// say. A fault of a file appears in brackets on its line in files, while faults and warnings hold
// those of the disk as a whole.
struct MapCase {
  const char* title;
  std::function<void(DiskBuilder&, const Layout&)> damage;
  Lines files;
  std::size_t bytes;  // of A.COM
  Lines faults;
  Lines warnings;
};

TEST(SpartaDos, EveryFaultOfAMapOrAnEntry) {
  // In a map, the word at 0 links to the next map and data sectors are listed from byte 4. The
  // offsets 4, 6, 8 and 10 of A.COM's map thus name its sectors 6, 7, 8 and 9, and damage at 6
  // leaves one sound sector of 256 bytes before it.
  const auto map = [](DiskBuilder& disk, const FileSectors& file) -> Bytes& { return disk.Sector(file.maps[0]); };
  const MapCase cases[] = {
      {"sound", [](DiskBuilder&, const Layout&) {}, {"A.COM", "B.COM"}, 1000, {}, {}},
      {"a data sector beyond the disk", [&](DiskBuilder& disk, const Layout& l) { PutWord(map(disk, l.a), 6, 800); },
       {"A.COM [bad-link: map sector 5 names sector 800, which a disk of 720 sectors does not have]", "B.COM"}, 256, {},
       {}},
      {"no first map",
       [](DiskBuilder& disk, const Layout& l) {
         PutEntryWord(disk, l, 1, 1, 0);
       },
       {"A.COM [bad-link: the directory entry names sector 0, which a disk of 720 sectors does not have]", "B.COM"}, 0,
       {}, {}},
      {"a data sector twice",
       [&](DiskBuilder& disk, const Layout& l) { PutWord(map(disk, l.a), 8, l.a.data[0]); },
       {"A.COM [loop: map sector 5 leads back to sector 6, which it used before]", "B.COM"}, 512, {}, {}},
      {"a map that names itself as the next",
       [&](DiskBuilder& disk, const Layout& l) {
         // A size that needs more than the one map lists.
         PutWord(map(disk, l.a), 0, l.a.maps[0]);
         // 40000 bytes need 157 sectors and one map lists 126, so the link to the next map has to
         // be followed. With the true size of 1000 the first map would be enough, and the loop
         // would go unseen.
         PutEntryWord(disk, l, 1, 3, 40000);
       },
       {"A.COM [loop: map sector 5 leads back to sector 5, which it used before]", "B.COM"}, 1024, {}, {}},
      {"a size beyond the map",
       [](DiskBuilder& disk, const Layout& l) { PutEntryWord(disk, l, 1, 3, 2000); },
       {"A.COM [size: the directory gives 2000 bytes, the sector map holds 1024]", "B.COM"}, 1024, {}, {}},
      {"a hole",
       [&](DiskBuilder& disk, const Layout& l) { PutWord(map(disk, l.a), 6, 0); },
       {"A.COM", "B.COM"}, 1000, {}, {}},
      // B.COM reaches it as the second sector from its start, A.COM as the third.
      {"a sector of two files",
       [&](DiskBuilder& disk, const Layout& l) { PutWord(map(disk, l.b), 4, l.a.data[1]); },
       {"A.COM [cross-link: sector 7 is also used by B.COM]", "B.COM"}, 256, {}, {}},
      {"open for write",
       [](DiskBuilder& disk, const Layout& l) {
         std::size_t at = 0;
         // The status is the entry's first byte. Since C++17 the object before the brackets is
         // evaluated before the index, so the index is read after RootEntry has set it.
         RootEntry(disk, l, 1, at)[at] = 0x88;
       },
       {"A.COM [open-file: the directory marks the file open for write]", "B.COM"}, 1000, {}, {}},
      {"deleted, and the end of the directory",
       [](DiskBuilder& disk, const Layout& l) {
         std::size_t at = 0;
         RootEntry(disk, l, 1, at)[at] = 0x18;
         // A status of zero ends the directory, while the deleted entry before it is merely passed
         // over. Together they leave nothing to list.
         RootEntry(disk, l, 2, at)[at] = 0x00;
       },
       {}, 0, {}, {}},
      {"a used sector marked free",
       [](DiskBuilder& disk, const Layout& l) { disk.Sector(4)[l.a.data[2] / 8] |= 0x80 >> l.a.data[2] % 8; },
       {"A.COM", "B.COM"}, 1000, {}, {"bitmap: the bitmap marks free 1 sector that files use"}},
      {"a directory that names the root",
       [](DiskBuilder& disk, const Layout& l) {
         std::size_t at = 0;
         // This is the whole directory sector, not the entry alone, so offsets into it start from
         // at. Status $28 makes B.COM a directory, and its map then points back to the root's own.
         Bytes& entry = RootEntry(disk, l, 2, at);
         entry[at] = 0x28;
         PutWord(entry, at + 1, l.root.maps[0]);
       },
       {"A.COM"}, 1000, {"loop: the directory B.COM leads back to sector 13, which it used before"}, {}},
  };
  for (const MapCase& c : cases) {
    SCOPED_TRACE(c.title);
    SpartaDisk sparta(256, 720);
    const Bytes a = Pattern(1000, 1);
    Layout layout;
    layout.a = sparta.AddFile("A.COM", a);
    layout.b = sparta.AddFile("B.COM", Pattern(300, 2));
    DiskBuilder disk = sparta.Build();
    // The root comes first in the list, and its sectors are asked for once Build has placed them.
    // They follow the files: A.COM takes 5 to 9, B.COM its map and two data sectors, and the
    // root's map is 13.
    layout.root = sparta.DirectorySectors()[0];
    // The boot sectors, the bitmap in sector 4, then the files and the directory.
    ASSERT_EQ(layout.a.maps, std::vector<uint32_t>{5});
    // The expected lines contain these sector numbers literally. If the builder places files
    // differently, the test stops here rather than failing with puzzling messages.
    ASSERT_EQ(layout.a.data, (std::vector<uint32_t>{6, 7, 8, 9}));
    ASSERT_EQ(layout.root.maps, std::vector<uint32_t>{13});
    c.damage(disk, layout);
    const disk::DiskListing listing = List(disk.Atr());
    EXPECT_EQ(FileLines(listing), c.files);
    // Compares the start of the line only, since a fault's text may follow the name. The case
    // without files has nothing to read and is left out.
    if (!c.files.empty() && c.files[0].rfind("A.COM", 0) == 0) {
      Bytes expected = a;
      // Cuts the pattern to what was read before the fault, or extends it with zeros: 1024 bytes
      // are the file's 1000 and the 24 that fill its last sector.
      expected.resize(c.bytes);
      // The hole replaces the second data sector, so bytes 256 to 511 read as zeros and the file
      // keeps its length.
      if (std::string(c.title) == "a hole") std::fill(expected.begin() + 256, expected.begin() + 512, 0);
      EXPECT_EQ(FileBytes(listing, "A.COM"), expected);
    }
    EXPECT_EQ(FaultLines(listing.faults), c.faults);
    EXPECT_EQ(FaultLines(listing.warnings), c.warnings);
  }
}

// Holes are zeros, but no more of them than the disk has sectors: a map of
// holes before its one data sector is cut off there.
TEST(SpartaDos, HolesNoMoreThanTheDiskHasSectors) {
  SpartaDisk sparta(128, 40);
  const FileSectors sectors = sparta.AddFile("SPARSE", Pattern(128, 1));
  DiskBuilder disk = sparta.Build();
  Bytes& map = disk.Sector(sectors.maps[0]);
  std::fill(map.begin() + 4, map.end(), 0);
  // The data sector moves to the last of the map's 62 entries, behind 61 holes. The disk has 40
  // sectors, so reading stops after 40 holes, or 5120 bytes, and the pattern is never reached: the
  // expected bytes are zeros throughout.
  PutWord(map, 126, sectors.data[0]);
  // Entry 1 begins at 23 and its size at 3 within it. The size is set to what a full map could
  // list, 62 * 128 = 7936 bytes.
  PutWord(disk.Sector(sparta.DirectorySectors()[0].data[0]), 23 + 3, 62 * 128);
  const disk::DiskListing listing = List(disk.Atr());
  EXPECT_EQ(FileLines(listing), Lines{"SPARSE [size: the directory gives 7936 bytes, the sector map holds 5120]"});
  EXPECT_EQ(FileBytes(listing, "SPARSE"), Bytes(40 * 128, 0));
}

TEST(SpartaDos, ItsBootSectorWinsOverAVtoc) {
  SpartaDisk sparta(128, 720);
  sparta.AddFile("A.COM", Pattern(10, 1));
  DiskBuilder disk = sparta.Build();
  Bytes& vtoc = disk.Sector(360);
  // Enough of a DOS 2 VTOC for the disk to be taken for one, as the last check shows once the
  // SpartaDOS boot sector no longer holds.
  vtoc[0] = 2;
  PutWord(vtoc, 1, 707);
  EXPECT_EQ(List(disk.Atr()).fileSystem, "SpartaDOS 2.x");
  // Without a root directory on the disk it is no SpartaDOS disk.
  PutWord(disk.Sector(1), 9, 721);
  EXPECT_EQ(List(disk.Atr()).fileSystem, "DOS 2.0S");
}

}  // namespace
