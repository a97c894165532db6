// IMAGE!PATH as a source name: which names are files on an image, what they
// read, and the words of a file that is not there; and the hint for a disk
// image given where a load file is wanted.

#include "disk/DiskSource.h"

#include <gtest/gtest.h>

#include <string>

#include "DiskTesting.h"
#include "support/TempDir.h"

namespace {

class DiskSource : public ::testing::Test {
 protected:
  // BeginDirectory and EndDirectory bracket what goes into UTILS, so the files added after them
  // are in the main directory again.
  void SetUp() override {
    Dos2Disk dos(Dos2Disk::Kind::MyDos, 128, 720);
    dos.AddFile("JUMPMAN.COM", jumpman);
    dos.BeginDirectory("UTILS");
    dos.AddFile("COPY.COM", copy, 0x62);
    dos.EndDirectory();
    dos.AddFile(TextBytes("A B     C  "), Pattern(10, 3));
    const std::vector<uint32_t> cut = dos.AddFile("CUT.COM", Pattern(300, 4));
    DiskBuilder disk = dos.Build();
    // CUT.COM has 300 bytes, so three sectors of up to 125. Clearing the low byte of the link in
    // the second leaves two sectors, 250 bytes, while the directory still gives 3.
    disk.Sector(cut[1])[126] = 0;  // ends the chain early
    dir.Write("games.atr", disk.Atr());
    dir.Write("a!b.atr", disk.Atr());
    dir.Write("odd!name", TextBytes("a file"));
    dir.Write("game.xex", {0xFF, 0xFF, 0x00, 0x20, 0x00, 0x20, 0x60});
    dir.Write("copy.atx", TextBytes("AT8X"));
  }
  disk::SourceOnDisk Resolve(const std::string& name) { return disk::ResolveSource(dir.File(name)); }

  TempDir dir;
  const Bytes jumpman = Pattern(1000, 1);
  const Bytes copy = Pattern(500, 2);
};

TEST_F(DiskSource, AFileOnTheImage) {
  const disk::SourceOnDisk source = Resolve("games.atr!JUMPMAN.COM");
  EXPECT_TRUE(source.named);
  EXPECT_EQ(source.image, dir.File("games.atr"));
  EXPECT_EQ(source.path, "JUMPMAN.COM");
  EXPECT_EQ(source.reason, "");
  EXPECT_EQ(source.bytes, jumpman);
  EXPECT_EQ(source.sectors, 8u);
  EXPECT_FALSE(source.locked);
  EXPECT_TRUE(source.faults.empty());

  const disk::SourceOnDisk below = Resolve("games.atr!UTILS/COPY.COM");
  EXPECT_EQ(below.bytes, copy);
  EXPECT_TRUE(below.locked);
  // The blank inside the stored name is written %20 in a path.
  EXPECT_EQ(Resolve("games.atr!A%20B.C").bytes, Pattern(10, 3));
  // The image is the first part before a "!" that names one.
  const disk::SourceOnDisk bang = Resolve("a!b.atr!JUMPMAN.COM");
  // The first "!" gives the name "a", which is no file here, so the search goes on to the next
  // one.
  EXPECT_EQ(bang.image, dir.File("a!b.atr"));
  EXPECT_EQ(bang.bytes, jumpman);
}

TEST_F(DiskSource, AFileWithAFaultHasWhatCouldBeRead) {
  const disk::SourceOnDisk source = Resolve("games.atr!CUT.COM");
  EXPECT_EQ(source.reason, "");
  EXPECT_EQ(source.bytes, Pattern(250, 4));
  EXPECT_EQ(FaultLines(source.faults), std::vector<std::string>{"count: the directory gives 3 sectors, the chain has 2"});
}

TEST_F(DiskSource, NamesOfNoFileOnTheImage) {
  // named stays true for these, so a caller can tell a wrong path on an image from an ordinary
  // file name; the reason then says what went wrong.
  const struct {
    std::string name;
    std::string reason;
  } cases[] = {
      {"games.atr!JUMP.COM", "no such file on the disk"},
      {"games.atr!jumpman.com", "no such file on the disk"},  // names are matched exactly
      {"games.atr!", "no such file on the disk"},
      {"games.atr!UTILS", "no such file on the disk"},  // a directory
      {"copy.atx!COPY.COM", "in the ATX image, the header is cut short at 4 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const disk::SourceOnDisk source = Resolve(c.name);
    EXPECT_TRUE(source.named);
    EXPECT_EQ(source.reason, c.reason);
    EXPECT_TRUE(source.bytes.empty());
  }
}

TEST_F(DiskSource, NamesThatAreOrdinaryFileNames) {
  // A name is ordinary when it has no "!", when nothing exists under the part before it, or when
  // the file there is no image. For odd!name!X both possible parts are tried in vain.
  for (const std::string name : {"games.atr", "odd!name", "missing.atr!X.COM", "game.xex!X.COM", "odd!name!X"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Resolve(name).named);
  }
  // Called without Resolve, which would put the directory in front, so that the image part would
  // no longer be empty.
  EXPECT_FALSE(disk::ResolveSource("!JUMPMAN.COM").named);
}

TEST_F(DiskSource, TheHintForABareImage) {
  const Bytes atr = dir.Read("games.atr");
  EXPECT_EQ(disk::BareImageHint("games.atr", atr),
            "games.atr is a disk image: \"Tolvane -batch games.atr\" checks the files on it\n");
  // A name with a blank or a quote must be quoted for the shell: the single quotes close, a
  // backslashed quote follows, and they open again. The bytes are passed in, so no such file has
  // to exist.
  EXPECT_EQ(disk::BareImageHint("my games/it's.atr", atr),
            "my games/it's.atr is a disk image: \"Tolvane -batch 'my games/it'\\''s.atr'\" checks the files on it\n");
  EXPECT_EQ(disk::BareImageHint("copy.atx", TextBytes("AT8X")),
            "copy.atx is a disk image: \"Tolvane -batch copy.atx\" checks the files on it\n");
  EXPECT_EQ(disk::BareImageHint("game.xex", dir.Read("game.xex")), "");
  EXPECT_EQ(disk::BareImageHint("notes.txt", TextBytes("notes")), "");
}

}  // namespace
