// One member as a source: found by its exact path, through nested archives,
// with the reasons why a name gives no bytes, and the file part of a name
// found on the disk.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/MemberSource.h"
#include "support/ArchiveTools.h"
#include "support/DiskImageBuilder.h"
#include "support/LoadFileBuilder.h"

namespace {

// Two programs with different bytes, so a lookup that returns the wrong one of them cannot pass.
const Bytes jumpman = LoadFileBuilder().Segment(0x2000, {0xA9, 0x00, 0x8D, 0xC6, 0x02, 0x60}).Run(0x2000);
const Bytes other = LoadFileBuilder().Segment(0x3000, {0x60}).Init(0x3000);

class MemberSourceTest : public ArchiveToolsTest {
 protected:
  // pack.zip: games/jumpman.xex, a!b.xex, games/ (a directory), readme.txt,
  // game.xex.gz, inner.tgz (x.xex, deeper.zip (y.xex)), disks/games.atr
  // (JUMPMAN.COM) and secret.xex, encrypted.
  void SetUp() override {
    ArchiveToolsTest::SetUp();
    // A skip or a fatal failure in the base SetUp only returns from that function, so it has to be
    // asked for here; otherwise the steps below would still run.
    if (IsSkipped() || HasFailure()) return;
    Put("games/jumpman.xex", jumpman);
    Put("a!b.xex", other);
    Put("readme.txt", TextBytes("read me\n"));
    Put("game.xex", jumpman);
    Put("x.xex", other);
    Put("y.xex", jumpman);
    Put("secret.xex", jumpman);
    Dos2Disk disk(Dos2Disk::Kind::Dos2, 128, 720);
    disk.AddFile("JUMPMAN.COM", jumpman);
    Put("disks/games.atr", disk.Build().Atr());
    // The inner archives are made before the pack that holds them. gzip -k keeps game.xex, which
    // later tests copy and compare with. secret.xex goes in by a second zip run on the same
    // pack.zip, because -P encrypts what that run adds and the other members have to stay
    // readable.
    pack = Made(
        "gzip -k game.xex && zip -q -X deeper.zip y.xex && tar -czf inner.tgz x.xex deeper.zip && "
        "zip -q -X -r pack.zip games 'a!b.xex' readme.txt game.xex.gz inner.tgz disks/games.atr && "
        "zip -q -X -P pass pack.zip secret.xex",
        "pack.zip");
  }
  Bytes pack;
};

TEST_F(MemberSourceTest, MemberByItsPath) {
  struct Case {
    std::string path;
    Bytes bytes;
    std::string error;
  };
  // A failed lookup gives a reason and no bytes. "games/jumpman" is the start of a member's path
  // and still no member, since the whole path has to match.
  const std::vector<Case> cases{
      {"games/jumpman.xex", jumpman, ""},
      {"a!b.xex", other, ""},  // a "!" of the member's own
      {"inner.tgz!x.xex", other, ""},
      {"inner.tgz!deeper.zip!y.xex", jumpman, ""},
      {"game.xex.gz", jumpman, ""},  // the file inside
      {"disks/games.atr!JUMPMAN.COM", jumpman, ""},
      {"disks/games.atr!MISSING.COM", {}, "no such file on the disk"},
      {"games/", {}, "member is a directory"},
      {"secret.xex", {}, "member is encrypted"},
      {"missing.xex", {}, "no such member"},
      {"games/jumpman", {}, "no such member"},
      {"inner.tgz!missing.xex", {}, "no such member"},
      {"readme.txt!x.xex", {}, "not an archive"},
      {"game.xex.gz!game.xex", {}, "not an archive"},  // the member is the file inside
  };
  for (const Case& c : cases) {
    const archives::MemberSource source = archives::FindMember(pack, c.path);
    EXPECT_EQ(source.bytes, c.bytes) << c.path;
    EXPECT_EQ(source.error, c.error) << c.path;
  }
  // A limit below the member's size gives an error, not the first 16 bytes.
  EXPECT_EQ(archives::FindMember(pack, "games/jumpman.xex", 16).error, "member is larger than 16 bytes");
  EXPECT_EQ(archives::FindMember(jumpman, "x").error, "not an archive");
  // A zip file keeps its directory at the end, so the first half alone has lost it. Only the start
  // of the message is compared, which leaves the wording of the cause free.
  Bytes cut = pack;
  cut.resize(cut.size() / 2);
  const std::string cutShort = archives::FindMember(cut, "secret.xex").error;
  EXPECT_TRUE(cutShort.starts_with("damaged archive: ")) << cutShort;
}

TEST_F(MemberSourceTest, WhereItWasFoundAsTheCollectionNamesIt) {
  struct Case {
    std::string path;
    std::vector<std::string> within;
    std::string inner;
    bool onDisk;
  };
  // The containers stand outermost first, with the last name apart: "inner.tgz!deeper.zip!y.xex"
  // gives within {inner.tgz, deeper.zip} and inner y.xex. A "!" of the member's own adds no
  // container.
  const std::vector<Case> cases{
      {"games/jumpman.xex", {}, "games/jumpman.xex", false},
      {"a!b.xex", {}, "a!b.xex", false},
      {"inner.tgz!deeper.zip!y.xex", {"inner.tgz", "deeper.zip"}, "y.xex", false},
      {"disks/games.atr!JUMPMAN.COM", {"disks/games.atr"}, "JUMPMAN.COM", true},
  };
  for (const Case& c : cases) {
    const archives::MemberSource source = archives::FindMember(pack, c.path);
    EXPECT_EQ(source.within, c.within) << c.path;
    EXPECT_EQ(source.inner, c.inner) << c.path;
    EXPECT_EQ(source.onDisk, c.onDisk) << c.path;
  }
  const archives::MemberSource onDisk = archives::FindMember(pack, "disks/games.atr!JUMPMAN.COM");
  EXPECT_EQ(onDisk.sectors, 1u);
  EXPECT_TRUE(onDisk.faults.empty());
  // A compressed single file as stored, for the collection report to unpack.
  EXPECT_EQ(archives::FindMember(pack, "game.xex.gz", archives::memberLimit, archives::Stored::AsStored).bytes,
            dir.Read("game.xex.gz"));
  // The compression of a .tgz belongs to the archive and not to x.xex, so asking for the stored
  // form changes nothing here.
  EXPECT_EQ(archives::FindMember(pack, "inner.tgz!x.xex", archives::memberLimit, archives::Stored::AsStored).bytes,
            other);
}

TEST_F(MemberSourceTest, NestedUpToTheLimit) {
  // l1.zip holds l2.zip, which holds l3.zip, and so on down to l33.zip and its game.xex.
  Shell("cp game.xex deepest.xex && zip -q -X l33.zip deepest.xex && "
        "for i in $(seq 32 -1 1); do zip -q -X l$i.zip l$((i + 1)).zip; done");
  const Bytes outer = dir.Read("l1.zip");
  // The bytes passed in are l1.zip, so the path starts at l2.zip; the loop adds 31 names, which
  // makes 32. Reading l33.zip as a member opens l1 to l32, 32 archives, and is still allowed.
  // deepest.xex needs l33.zip opened as well, the 33rd, and is refused.
  std::string path = "l2.zip";
  for (int level = 3; level <= 33; ++level) path += "!l" + std::to_string(level) + ".zip";
  EXPECT_EQ(archives::FindMember(outer, path).bytes, dir.Read("l33.zip"));
  const archives::MemberSource tooDeep = archives::FindMember(outer, path + "!deepest.xex");
  EXPECT_TRUE(tooDeep.bytes.empty());
  EXPECT_EQ(tooDeep.error, "archives nested more than 32 deep or 256 MiB in all");
  // Five deep, as real collections go, is read.
  Shell("cp game.xex l5.xex && zip -q -X l5x.zip l5.xex && zip -q -X l4x.zip l5x.zip && zip -q -X l3x.zip l4x.zip && "
        "zip -q -X l2x.zip l3x.zip && zip -q -X l1x.zip l2x.zip");
  EXPECT_EQ(archives::FindMember(dir.Read("l1x.zip"), "l2x.zip!l3x.zip!l4x.zip!l5x.zip!l5.xex").bytes,
            dir.Read("game.xex"));
}

TEST_F(MemberSourceTest, ArchiveFoundOnTheDisk) {
  // Two directories with misleading names: one holds a "!", so the first "!" need not end the
  // archive's name, and one is called like an archive.
  Shell("mkdir 'odd!dir' && cp pack.zip 'odd!dir/pack.zip' && mkdir dir.zip");
  struct Case {
    std::string name;
    std::string archive;  // empty: the name names no member
    Bytes bytes;
    std::string error;
  };
  const std::vector<Case> cases{
      {"pack.zip!games/jumpman.xex", "pack.zip", jumpman, ""},
      {"pack.zip!inner.tgz!deeper.zip!y.xex", "pack.zip", jumpman, ""},
      {"pack.zip!disks/games.atr!JUMPMAN.COM", "pack.zip", jumpman, ""},
      {"odd!dir/pack.zip!a!b.xex", "odd!dir/pack.zip", other, ""},
      {"pack.zip!missing.xex", "pack.zip", {}, "no such member"},
      {"game.xex.gz!game.xex", "game.xex.gz", {}, "not an archive: a compressed single file"},
      // Names of no member: no file in front of a "!", or none that is an archive.
      {"missing.zip!games/jumpman.xex", "", {}, "No such file or directory"},
      {"dir.zip!x.xex", "", {}, "No such file or directory"},
      {"game.xex!x", "", {}, "No such file or directory"},
      {"!x", "", {}, "No such file or directory"},
  };
  for (const Case& c : cases) {
    const archives::MemberSource source = archives::ReadMemberSource(dir.File(c.name));
    // A name can be split and still give no member: game.xex.gz is taken as the archive part and
    // then fails with its own reason. game.xex is not, so that name fails like a missing file.
    EXPECT_EQ(source.named, !c.archive.empty()) << c.name;
    if (source.named) {
      EXPECT_EQ(source.archive, dir.File(c.archive)) << c.name;
      // The two parts joined again give the name as it came, so the split loses nothing.
      EXPECT_EQ(dir.File(c.archive) + "!" + source.path, dir.File(c.name));
    }
    EXPECT_EQ(source.bytes, c.bytes) << c.name;
    EXPECT_EQ(source.error, c.error) << c.name;
  }
}

}  // namespace
