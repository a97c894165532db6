// The walk as a whole: which file system it finds, a disk with none, and
// images that cannot be read.

#include "disk/DiskWalk.h"

#include <gtest/gtest.h>

#include "DiskTesting.h"

namespace {

TEST(DiskWalk, ABootDiskHasNoFileSystemAndItsBootRecord) {
  DiskBuilder disk(128, 720);
  Bytes& boot = disk.Sector(1);
  boot[1] = 3;
  boot[2] = 0x00;
  boot[3] = 0x07;
  boot[4] = 0x14;
  boot[5] = 0x07;
  const disk::DiskListing listing = List(disk.Atr());
  EXPECT_EQ(listing.fileSystem, "none");
  ASSERT_TRUE(listing.boot);
  EXPECT_EQ(listing.boot->sectors, 3);
  EXPECT_EQ(listing.boot->load, 0x0700);
  EXPECT_EQ(listing.boot->init, 0x0714);
  EXPECT_TRUE(listing.files.empty());
  EXPECT_TRUE(listing.faults.empty());
  EXPECT_FALSE(listing.freeSectors);
}

TEST(DiskWalk, AnUnreadableImageHasNoFiles) {
  const Bytes atx = TextBytes("AT8X");
  const std::optional<disk::Disk> read = disk::ReadDisk("game.atx", atx);
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->image.Readable());
  EXPECT_EQ(read->listing.fileSystem, "none");
  EXPECT_FALSE(read->listing.boot);
  EXPECT_TRUE(read->listing.files.empty());
  EXPECT_FALSE(disk::ReadDisk("game.xex", Bytes{0xFF, 0xFF}));
}

// A partial last sector leaves the disk readable but for that sector.
TEST(DiskWalk, APartialSectorIsLeftOutOfTheFiles) {
  Dos2Disk dos(Dos2Disk::Kind::Dos2, 128, 720);
  dos.AddFile("A.COM", Pattern(100, 1));
  Bytes atr = dos.Build().Atr();
  atr.resize(atr.size() - 1);
  const std::optional<disk::Disk> read = disk::ReadDisk("d.atr", atr);
  ASSERT_TRUE(read);
  EXPECT_EQ(FaultLines(read->image.faults), std::vector<std::string>{"partial-sector: the image ends 127 bytes into sector 720, which is left out"});
  EXPECT_EQ(FileLines(read->listing), std::vector<std::string>{"A.COM"});
}

}  // namespace
