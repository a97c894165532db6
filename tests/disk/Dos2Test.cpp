// The DOS 2 family: Atari DOS 2.0S, 2.0D and 2.5 and MyDOS, each read from a
// disk laid out as DOS lays it out, then each fault of a chain, a directory
// entry and a directory, shown on the smallest disk that has it.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "DiskTesting.h"

namespace {

using Kind = Dos2Disk::Kind;
using Lines = std::vector<std::string>;

uint16_t Word(const Bytes& bytes, std::size_t at) { return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8); }

// Writes the count of usable sectors, bytes 1 and 2 of the VTOC, low byte first. The free count at
// byte 3 and the bitmap stay as they were, so a test changes this one sign of the DOS alone.
void PutUsable(DiskBuilder& disk, uint16_t usable) {
  Bytes& vtoc = disk.Sector(360);
  vtoc[1] = static_cast<uint8_t>(usable);
  vtoc[2] = static_cast<uint8_t>(usable >> 8);
}

struct FamilyCase {
  const char* title;
  Kind kind;
  uint16_t sectorSize;
  uint32_t sectors;
  BootLayout layout;
  std::string fileSystem;
};

TEST(Dos2Family, EachMemberReadsItsFilesWhole) {
  const FamilyCase cases[] = {
      {"DOS 2.0S", Kind::Dos2, 128, 720, BootLayout::Logical, "DOS 2.0S"},
      {"DOS 2.0D, logical", Kind::Dos2, 256, 720, BootLayout::Logical, "DOS 2.0D"},
      {"DOS 2.0D, physical", Kind::Dos2, 256, 720, BootLayout::Physical, "DOS 2.0D"},
      {"DOS 2.0D, SIO2PC", Kind::Dos2, 256, 720, BootLayout::Sio2pc, "DOS 2.0D"},
      {"DOS 2.5", Kind::Dos25, 128, 1040, BootLayout::Logical, "DOS 2.5"},
      {"MyDOS, 720 sectors", Kind::MyDos, 128, 720, BootLayout::Logical, "MyDOS"},
      {"MyDOS, 1040 sectors", Kind::MyDos, 128, 1040, BootLayout::Logical, "MyDOS"},
      {"MyDOS, 1440 sectors of 256 bytes", Kind::MyDos, 256, 1440, BootLayout::Physical, "MyDOS"},
      {"MyDOS, 16 MiB", Kind::MyDos, 256, 65535, BootLayout::Logical, "MyDOS"},
  };
  for (const FamilyCase& c : cases) {
    SCOPED_TRACE(c.title);
    Dos2Disk dos(c.kind, c.sectorSize, c.sectors);
    const Bytes a = Pattern(1000, 1);
    const Bytes locked = Pattern(300, 2);
    const Bytes old = Pattern(260, 3);
    dos.AddFile("A.COM", a);
    dos.AddFile("EMPTY", {});
    dos.AddFile("LOCKED.EXE", locked, 0x62);
    dos.AddFile("OLD.DAT", old, 0x40);  // written by DOS 1
    const DiskBuilder built = dos.Build();
    const disk::DiskListing listing = List(built.Atr(c.layout));
    EXPECT_EQ(listing.fileSystem, c.fileSystem);
    EXPECT_EQ(FileLines(listing), (Lines{"A.COM", "EMPTY", "LOCKED.EXE", "OLD.DAT"}));
    EXPECT_EQ(FileBytes(listing, "A.COM"), a);
    EXPECT_EQ(FileBytes(listing, "EMPTY"), Bytes{});
    EXPECT_EQ(FileBytes(listing, "LOCKED.EXE"), locked);
    EXPECT_EQ(FileBytes(listing, "OLD.DAT"), old);
    // The last three bytes of a sector hold the link and the byte count, which leaves 125 bytes of
    // 128 or 253 of 256. Rounded up, the 1000 bytes of A.COM take 1124 / 125 = 8 sectors or 1252 /
    // 253 = 4.
    const std::size_t area = c.sectorSize - 3u;
    ASSERT_EQ(listing.files.size(), 4u);
    EXPECT_EQ(listing.files[0].sectors, (a.size() + area - 1) / area);
    EXPECT_EQ(listing.files[1].sectors, 1u);
    EXPECT_FALSE(listing.files[0].locked);
    EXPECT_TRUE(listing.files[2].locked);
    EXPECT_EQ(FaultLines(listing.faults), Lines{});
    EXPECT_EQ(FaultLines(listing.warnings), Lines{});
    // The free count is read back from the disk that was built, not written down for each size.
    // DOS 2.5 keeps a second count for its upper sectors at byte 122 of sector 1024, and the
    // listing must give the sum.
    uint32_t free = Word(built.Sector(360), 3);
    if (c.kind == Kind::Dos25) free += Word(built.Sector(1024), 122);
    EXPECT_EQ(listing.freeSectors, free);
    EXPECT_EQ(listing.volume, "");
  }
}

TEST(Dos2Family, TheVtocTellsTheMembersApart) {
  const auto fileSystem = [](const DiskBuilder& disk) { return List(disk.Atr()).fileSystem; };
  DiskBuilder dos2 = Dos2Disk(Kind::Dos2, 128, 720).Build();
  EXPECT_EQ(fileSystem(dos2), "DOS 2.0S");
  // 708 usable sectors on a 720-sector disk are MyDOS's: it uses sector 720.
  PutUsable(dos2, 708);
  EXPECT_EQ(fileSystem(dos2), "MyDOS");
  // A version above 2 is MyDOS, whatever the size.
  DiskBuilder versioned = Dos2Disk(Kind::Dos2, 128, 720).Build();
  versioned.Sector(360)[0] = 3;
  EXPECT_EQ(fileSystem(versioned), "MyDOS");
  // Any size but 720 and 1040 x 128 is MyDOS's.
  EXPECT_EQ(fileSystem(Dos2Disk(Kind::Dos2, 256, 1440).Build()), "MyDOS");
  EXPECT_EQ(fileSystem(Dos2Disk(Kind::Dos2, 128, 400).Build()), "DOS 2.0S");
  // No VTOC, no DOS.
  for (const uint8_t version : {0, 1, 37}) {
    DiskBuilder other = Dos2Disk(Kind::Dos2, 128, 720).Build();
    other.Sector(360)[0] = version;
    EXPECT_EQ(fileSystem(other), "none") << int{version};
  }
  DiskBuilder noUsable = Dos2Disk(Kind::Dos2, 128, 720).Build();
  PutUsable(noUsable, 0);
  EXPECT_EQ(fileSystem(noUsable), "none");
  // A VTOC that counts more sectors than the image holds is of an image cut
  // short when it keeps what DOS reserves in use, else of no DOS.
  DiskBuilder tooMany = Dos2Disk(Kind::Dos2, 128, 720).Build();
  PutUsable(tooMany, 721);
  EXPECT_EQ(fileSystem(tooMany), "DOS 2.0S");
  for (const std::size_t reserving : {10, 55, 56}) {
    DiskBuilder other = tooMany;
    // The bitmap starts at byte 10 with eight sectors to a byte, bit 7 first, and a set bit means
    // free. Bit 7 of bytes 10, 55 and 56 is thus sector 0, sector (55 - 10) * 8 = 360, the VTOC,
    // and sector (56 - 10) * 8 = 368, the last of the directory.
    other.Sector(360)[reserving] |= 0x80;
    EXPECT_EQ(fileSystem(other), "none") << reserving;
  }
  // The directory runs from sector 361 to 368, so a disk of 367 sectors cannot hold it whole.
  EXPECT_EQ(fileSystem(DiskBuilder(128, 367)), "none");
}

// DOS 2.5 marks a file that uses sectors above 719 with flags $03, without
// $40, so that DOS 2.0 leaves it alone: a file in use. Elsewhere the same
// flags are a file left open for write.
TEST(Dos2Family, HighSectorFilesOfDos25AreNoOpenFiles) {
  Dos2Disk dos25(Kind::Dos25, 128, 1040);
  // 90000 / 125 = 720 sectors of data, as many as a whole DOS 2.0 disk has, so the file must run
  // into the upper ones; the assertion below makes sure that it did.
  const Bytes big = Pattern(90000, 4);
  const std::vector<uint32_t> sectors = dos25.AddFile("BIG.DAT", big, 0x03);
  ASSERT_GT(sectors.back(), 720u);
  const disk::DiskListing listing = List(dos25.Build().Atr());
  EXPECT_EQ(FileLines(listing), Lines{"BIG.DAT"});
  EXPECT_EQ(FileBytes(listing, "BIG.DAT"), big);
  EXPECT_EQ(FaultLines(listing.warnings), Lines{});

  Dos2Disk dos2(Kind::Dos2, 128, 720);
  dos2.AddFile("HALF.DAT", Pattern(200, 5), 0x03);
  dos2.AddFile("OPEN.DAT", Pattern(200, 6), 0x43);
  EXPECT_EQ(FileLines(List(dos2.Build().Atr())),
            (Lines{"HALF.DAT [open-file: the directory marks the file open for write]",
                   "OPEN.DAT [open-file: the directory marks the file open for write]"}));
}

TEST(Dos2Family, DeletedEntriesAreLeftOutAndAnUnusedOneEndsTheDirectory) {
  Dos2Disk dos(Kind::Dos2, 128, 720);
  dos.AddFile("KEPT.COM", Pattern(10, 1));
  dos.AddFile("GONE.COM", Pattern(10, 2), 0xC2);
  // This entry names sector 4, where KEPT.COM begins, so the two would share a sector if it were
  // followed. Its flags have bit 7, deleted, set along with the lock bit 0x20.
  dos.AddEntry("LOCKGONE", 0xA2, 1, 4);
  dos.AddFile("ALSO.COM", Pattern(10, 3));
  // Flags of 0 mark an entry never used, and the reader stops there, so AFTER.COM is on the disk
  // but not in the listing.
  dos.AddEntry("", 0x00, 0, 0);
  dos.AddFile("AFTER.COM", Pattern(10, 4));
  EXPECT_EQ(FileLines(List(dos.Build().Atr())), (Lines{"KEPT.COM", "ALSO.COM"}));
}

// The directory entry of the file at index, in the directory of 361.
Bytes& RootEntry(DiskBuilder& disk, uint32_t index, std::size_t& at) {
  // An entry has 16 bytes, so a 128-byte sector holds eight: entry 9 is at byte 16 of sector 362.
  // The offset comes back through at, the sector as the result; index must be below 64 to stay
  // within the eight directory sectors.
  at = index % 8 * 16;
  return disk.Sector(361 + index / 8);
}

struct ChainCase {
  const char* title;
  std::function<void(DiskBuilder&, const std::vector<uint32_t>&)> damage;  // given the sectors of A.COM (4, 5, 6)
  Lines files;
  std::size_t bytes;  // of A.COM
  Lines faults;       // of the disk
  Lines warnings;
};

// For 128-byte sectors: byte 125 has the file number in its upper six bits and the top two bits of
// the link below them, byte 126 the rest. File 0 with next sector 800 gives 800 >> 8 = 3 and 800 -
// 768 = 32. A link of 0 ends the chain. next must be below 1024, or its high bits would run into
// the file number.
void SetNext(Bytes& sector, uint32_t number, uint32_t next) {
  sector[125] = static_cast<uint8_t>(number << 2 | next >> 8);
  sector[126] = static_cast<uint8_t>(next);
}

TEST(Dos2Family, EveryFaultOfAChainOrAnEntry) {
  // Where the reading stops decides the bytes kept. A wrong file number is seen before the data of
  // sector 5 is taken, which leaves 125 bytes; a bad link is seen after it, which leaves 250. A
  // wrong sector count is found at the end of the chain and costs no data.
  const ChainCase cases[] = {
      {"sound", [](DiskBuilder&, const std::vector<uint32_t>&) {}, {"A.COM", "B.COM"}, 300, {}, {}},
      {"a sector of another file's number",
       [](DiskBuilder& disk, const std::vector<uint32_t>& a) { SetNext(disk.Sector(a[1]), 7, a[2]); },
       {"A.COM [file-number: sector 5 holds file number 7, not 0]", "B.COM"}, 125, {}, {}},
      {"a link beyond the disk",
       [](DiskBuilder& disk, const std::vector<uint32_t>& a) { SetNext(disk.Sector(a[1]), 0, 800); },
       {"A.COM [bad-link: sector 5 names sector 800, which a disk of 720 sectors does not have]", "B.COM"}, 250, {}, {}},
      {"no first sector",
       [](DiskBuilder& disk, const std::vector<uint32_t>&) {
         std::size_t at = 0;
         Bytes& entry = RootEntry(disk, 0, at);
         entry[at + 3] = 0;
         entry[at + 4] = 0;
       },
       {"A.COM [bad-link: the directory entry names sector 0, which a disk of 720 sectors does not have]", "B.COM"}, 0,
       {}, {}},
      {"a loop", [](DiskBuilder& disk, const std::vector<uint32_t>& a) { SetNext(disk.Sector(a[2]), 0, a[0]); },
       {"A.COM [loop: sector 6 leads back to sector 4, which it used before]", "B.COM"}, 300, {}, {}},
      {"a sector count that differs",
       [](DiskBuilder& disk, const std::vector<uint32_t>&) {
         std::size_t at = 0;
         // The call sets at before the subscript uses it, an order that C++17 guarantees. Byte 1
         // is the low byte of the sector count.
         RootEntry(disk, 0, at)[at + 1] = 5;
       },
       {"A.COM [count: the directory gives 5 sectors, the chain has 3]", "B.COM"}, 300, {}, {}},
      {"a byte count beyond the data",
       [](DiskBuilder& disk, const std::vector<uint32_t>& a) { disk.Sector(a[2])[127] = 126; },
       {"A.COM [byte-count: sector 6 says it holds 126 bytes, more than its 125]", "B.COM"}, 375, {}, {}},
      {"two faults of a file, the chain cut",
       [](DiskBuilder& disk, const std::vector<uint32_t>& a) {
         // 127 is above the 125 bytes a sector can hold, so 125 are taken, and with sector 5 made
         // the last the file has 125 + 125 = 250 bytes. The directory's flags are told first, then
         // the chain, then the count.
         disk.Sector(a[0])[127] = 127;
         SetNext(disk.Sector(a[1]), 0, 0);
         std::size_t at = 0;
         RootEntry(disk, 0, at)[at] = 0x43;
       },
       {"A.COM [open-file: the directory marks the file open for write] [byte-count: sector 4 says it holds 127 bytes, "
        "more than its 125] [count: the directory gives 3 sectors, the chain has 2]",
        "B.COM"},
       250, {}, {}},
      {"a link into the directory",
       [](DiskBuilder& disk, const std::vector<uint32_t>& a) { SetNext(disk.Sector(a[1]), 0, 361); },
       {"A.COM [cross-link: sector 361 is also used by the directory]", "B.COM"}, 250, {}, {}},
      {"used sectors marked free",
       [](DiskBuilder& disk, const std::vector<uint32_t>&) {
         // Byte 10 covers sectors 0 to 7 from bit 7 down, so 0x0C, bits 3 and 2, is sectors 4 and
         // 5. The files keep their bytes; the difference is a warning on the disk.
         disk.Sector(360)[10] |= 0x0C;  // sectors 4 and 5
       },
       {"A.COM", "B.COM"}, 300, {}, {"bitmap: the VTOC marks free 2 sectors that files use"}},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.title);
    Dos2Disk dos(Kind::Dos2, 128, 720);
    const Bytes a = Pattern(300, 1);
    const std::vector<uint32_t> sectors = dos.AddFile("A.COM", a);
    // The expected texts name sectors 4, 5 and 6, so the test stops here if the builder places the
    // file elsewhere.
    ASSERT_EQ(sectors, (std::vector<uint32_t>{4, 5, 6}));
    dos.AddFile("B.COM", Pattern(20, 2));
    DiskBuilder disk = dos.Build();
    c.damage(disk, sectors);
    const disk::DiskListing listing = List(disk.Atr());
    EXPECT_EQ(FileLines(listing), c.files);
    // A file with a fault has the bytes read before it (and those a count
    // beyond the data area takes in).
    const Bytes got = FileBytes(listing, "A.COM");
    EXPECT_EQ(got.size(), c.bytes);
    // At most the first two sectors are compared. When the count is 126 the third is taken as
    // full, 3 * 125 = 375 bytes, though A.COM has just 300 - 250 = 50 there.
    const std::size_t same = std::min({got.size(), a.size(), std::size_t{250}});
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(same), a.begin()));
    EXPECT_EQ(FaultLines(listing.faults), c.faults);
    EXPECT_EQ(FaultLines(listing.warnings), c.warnings);
  }
}

// In a DOS 1 file every sector but the last is full, and the last has bit 7
// of its count set.
TEST(Dos2Family, Dos1FilesByTheirLastSector) {
  Dos2Disk dos(Kind::Dos2, 128, 720);
  const std::vector<uint32_t> sectors = dos.AddFile("OLD.DAT", Pattern(260, 3), 0x40);
  DiskBuilder disk = dos.Build();
  EXPECT_EQ(disk.Sector(sectors[0])[127], 0);  // the sector's index
  EXPECT_EQ(disk.Sector(sectors[1])[127], 1);
  EXPECT_EQ(disk.Sector(sectors[2])[127], 0x80 | 10);
  // With bit 7 taken off the count is 126, one more than fits, so the full 125 are taken and the
  // file grows to 3 * 125 = 375 bytes.
  disk.Sector(sectors[2])[127] = 0x80 | 126;
  const disk::DiskListing listing = List(disk.Atr());
  EXPECT_EQ(FileLines(listing), Lines{"OLD.DAT [byte-count: sector 6 says it holds 126 bytes, more than its 125]"});
  EXPECT_EQ(FileBytes(listing, "OLD.DAT").size(), 375u);
}

TEST(MyDos, SubdirectoriesDepthFirstAndWideLinks) {
  // 2000 sectors are more than the 1023 that a ten-bit link can name, so this disk needs the wide
  // links.
  Dos2Disk dos(Kind::MyDos, 256, 2000);
  const Bytes wide = Pattern(5000, 9);
  dos.AddFile("A.COM", Pattern(10, 1));
  dos.BeginDirectory("UTILS");
  dos.AddFile("COPY.COM", Pattern(600, 2));
  dos.BeginDirectory("SUB");
  dos.AddFile("DEEP.COM", Pattern(20, 3));
  const std::vector<uint32_t> wideSectors = dos.AddFile("WIDE.DAT", wide, 0x46);
  dos.EndDirectory();
  dos.AddFile("MORE.COM", Pattern(30, 4));
  dos.EndDirectory();
  dos.AddFile("Z.COM", Pattern(40, 5));
  const DiskBuilder built = dos.Build();
  ASSERT_GT(wideSectors.size(), 1u);
  // No file number: the high byte of the next sector.
  EXPECT_EQ(built.Sector(wideSectors[0])[253], wideSectors[1] >> 8);
  const disk::DiskListing listing = List(built.Atr());
  EXPECT_EQ(listing.fileSystem, "MyDOS");
  // A directory's files stand where its entry stands among the others, so MORE.COM comes after the
  // whole of SUB, and Z.COM last.
  EXPECT_EQ(FileLines(listing),
            (Lines{"A.COM", "UTILS/COPY.COM", "UTILS/SUB/DEEP.COM", "UTILS/SUB/WIDE.DAT", "UTILS/MORE.COM", "Z.COM"}));
  EXPECT_EQ(FileBytes(listing, "UTILS/SUB/WIDE.DAT"), wide);
  EXPECT_EQ(FileBytes(listing, "UTILS/COPY.COM"), Pattern(600, 2));
  EXPECT_EQ(FaultLines(listing.faults), Lines{});
  EXPECT_EQ(FaultLines(listing.warnings), Lines{});
}

// Files in two directories may have the same number: only the use of a
// sector tells that they share it. The file that reaches it first keeps it,
// and the other is told.
TEST(MyDos, ACrossLinkIsToldToTheFileThatRunsIntoIt) {
  Dos2Disk dos(Kind::MyDos, 128, 720);
  const std::vector<uint32_t> a = dos.AddFile("A.COM", Pattern(300, 1));
  dos.BeginDirectory("SUB");
  const std::vector<uint32_t> b = dos.AddFile("B.COM", Pattern(300, 2));
  dos.EndDirectory();
  DiskBuilder disk = dos.Build();
  // B.COM is entry 0 of its own directory, so file number 0 is right for it, and sector 5 of A.COM
  // has the number 0 too: a check of the number finds nothing wrong here.
  SetNext(disk.Sector(b[0]), 0, a[1]);
  const disk::DiskListing listing = List(disk.Atr());
  EXPECT_EQ(FileLines(listing), (Lines{"A.COM", "SUB/B.COM [cross-link: sector 5 is also used by A.COM]"}));
  EXPECT_EQ(FileBytes(listing, "A.COM"), Pattern(300, 1));
  EXPECT_EQ(FileBytes(listing, "SUB/B.COM"), Pattern(125, 2));
}

TEST(MyDos, DirectoriesThatCannotBeRead) {
  Dos2Disk dos(Kind::MyDos, 128, 720);
  dos.AddFile("A.COM", Pattern(10, 1));
  dos.AddEntry("ROOT", 0x10, 8, 361);
  dos.BeginDirectory("SUB");
  // Must be asked while SUB is open; it gives the sector where SUB begins, for the entry SELF to
  // point back to.
  const uint32_t sub = dos.DirectoryFirst();
  dos.AddFile("IN.COM", Pattern(10, 2));
  dos.AddEntry("SELF", 0x10, 8, static_cast<uint16_t>(sub));
  dos.EndDirectory();
  // A directory has eight sectors, here 716 to 723, and 721 is the first of them beyond the disk.
  dos.AddEntry("FAR", 0x10, 8, 716);
  dos.AddEntry("NONE", 0x10, 8, 0);
  dos.AddFile("LAST.COM", Pattern(10, 3));
  const disk::DiskListing listing = List(dos.Build().Atr());
  EXPECT_EQ(FileLines(listing), (Lines{"A.COM", "SUB/IN.COM", "LAST.COM"}));
  EXPECT_EQ(FaultLines(listing.faults),
            (Lines{"loop: the directory ROOT leads back to sector 361, which it used before",
                   "loop: the directory SUB/SELF leads back to sector " + std::to_string(sub) + ", which it used before",
                   "bad-link: the entry of the directory FAR names sector 721, which a disk of 720 sectors does not have",
                   "bad-link: the entry of the directory NONE names sector 0, which a disk of 720 sectors does not have"}));
}

TEST(MyDos, DirectoriesNestedTooDeepAreNotRead) {
  Dos2Disk dos(Kind::MyDos, 128, 720);
  std::string path;
  // Each directory is opened inside the one before and none is closed, so path grows from D1 to
  // D1/D2 and on to D17, with one file on each level.
  for (int depth = 1; depth <= 17; ++depth) {
    std::string name = "D";
    name += std::to_string(depth);
    dos.BeginDirectory(name);
    if (depth > 1) path += '/';
    path += name;
    dos.AddFile("F.COM", Pattern(10, static_cast<uint8_t>(depth)));
  }
  const disk::DiskListing listing = List(dos.Build().Atr());
  ASSERT_EQ(listing.files.size(), 16u);
  // Cutting the last name off path leaves D1 to D16, the deepest directory that is still read;
  // F.COM is its file.
  EXPECT_EQ(listing.files.back().path, path.substr(0, path.rfind('/')) + "/F.COM");
  EXPECT_EQ(FaultLines(listing.faults), Lines{"depth: the directory " + path + " is nested more than 16 deep, and is not read"});
}

// However the links run, every sector is read once: a chain through every
// sector of the largest disk that comes back to its start, 62 more entries
// that name the same chain, and a directory that names itself.
TEST(MyDos, HostileLinksCostOneReadOfEachSector) {
  DiskBuilder disk(256, 65535);
  Bytes& vtoc = disk.Sector(360);
  vtoc[0] = 2 + 32;
  vtoc[1] = 0xFF;
  vtoc[2] = 0xFF;
  std::vector<uint32_t> chain;
  // Leaves out the VTOC and the directory at 360 to 368, so the chain has 65532 - 9 = 65523
  // sectors.
  for (uint32_t sector = 4; sector <= 65535; ++sector) {
    if (sector < 360 || sector > 368) chain.push_back(sector);
  }
  for (std::size_t link = 0; link < chain.size(); ++link) {
    Bytes& sector = disk.Sector(chain[link]);
    const uint32_t next = chain[(link + 1) % chain.size()];
    // Wide links: the whole of byte 253 is the high byte of the next sector, with no file number,
    // and a count of 253 fills the data area.
    sector[253] = static_cast<uint8_t>(next >> 8);
    sector[254] = static_cast<uint8_t>(next);
    sector[255] = 253;
  }
  // 64 entries fill the eight directory sectors, so no unused one ends the directory before SELF,
  // the last.
  for (uint32_t index = 0; index < 64; ++index) {
    Bytes& entry = disk.Sector(361 + index / 8);
    const std::size_t at = index % 8 * 16;
    const bool self = index == 63;
    entry[at] = self ? 0x10 : 0x46;
    entry[at + 1] = 1;
    entry[at + 3] = static_cast<uint8_t>(self ? 361 : 4);
    entry[at + 4] = static_cast<uint8_t>((self ? 361 : 4) >> 8);
    const Bytes name = DirectoryName(self ? "SELF" : "CHAIN" + std::to_string(index));
    std::copy(name.begin(), name.end(), entry.begin() + static_cast<std::ptrdiff_t>(at + 5));
  }
  const disk::DiskListing listing = List(disk.Atr());
  ASSERT_EQ(listing.files.size(), 63u);
  EXPECT_EQ(listing.files[0].sectors, chain.size());
  EXPECT_EQ(listing.files[0].bytes.size(), chain.size() * 253);
  EXPECT_EQ(FaultLines(listing.files[0].faults), Lines{"loop: sector 65535 leads back to sector 4, which it used before"});
  // Sector 4 belongs to CHAIN0 by now, so these files stop before their first byte, and the chain
  // is not read again.
  for (std::size_t index = 1; index < 63; ++index) {
    EXPECT_EQ(listing.files[index].bytes.size(), 0u);
    EXPECT_EQ(FaultLines(listing.files[index].faults), Lines{"cross-link: sector 4 is also used by CHAIN0"});
  }
  EXPECT_EQ(FaultLines(listing.faults), Lines{"loop: the directory SELF leads back to sector 361, which it used before"});
}

}  // namespace
