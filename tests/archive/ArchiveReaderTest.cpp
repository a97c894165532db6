// The archive reader on archives that zip, tar, gzip, bzip2, xz and 7z make:
// members in the archive's order with their exact paths, kinds and bytes, a
// compressed single file, the faults of damaged, cut and encrypted archives,
// and the limit on a member's size, up to a member of 1 GiB of zeros.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <string>
#include <vector>

#include "archive/ArchiveReader.h"
#include "support/ArchiveTools.h"
#include "support/LoadFileBuilder.h"

namespace {

using archives::ArchiveReader;
using archives::Container;
using archives::Member;
using archives::MemberFault;
using archives::MemberKind;

struct Reading {
  Container what = Container::None;
  std::string format;
  std::string compression;
  std::vector<Member> members;
  std::string fault;
  bool headersEncrypted = false;
};

Reading ReadAll(const Bytes& bytes, std::size_t limit = archives::memberLimit) {
  ArchiveReader reader(bytes, limit);
  Reading reading{reader.What(), std::string(reader.Format()), std::string(reader.Compression()), {}, {}};
  Member member;
  while (reader.Next(member)) reading.members.push_back(std::move(member));
  reading.fault = reader.Fault();
  reading.headersEncrypted = reader.HeadersEncrypted();
  return reading;
}

// A member in a word or two, its bytes left out: "games/ directory", "a.xex encrypted".
std::string Describe(const Member& member) {
  static constexpr const char* kinds[] = {"file", "directory", "link", "device"};
  static constexpr const char* faults[] = {"", " encrypted", " too-large", " damaged"};
  return member.path + " " + kinds[static_cast<int>(member.kind)] + faults[static_cast<int>(member.fault)];
}

std::vector<std::string> Described(const Reading& reading) {
  std::vector<std::string> described;
  for (const Member& member : reading.members) described.push_back(Describe(member));
  return described;
}

const Bytes jumpman = LoadFileBuilder().Segment(0x2000, {0xA9, 0x00, 0x8D, 0xC6, 0x02, 0x60}).Run(0x2000);
const Bytes readme = TextBytes("Jumpman, from the archive\n");

using ArchiveReaderTest = ArchiveToolsTest;

TEST_F(ArchiveReaderTest, MembersInArchiveOrderWithTheirBytes) {
  Put("readme.txt", readme);
  Put("games/jumpman.xex", jumpman);
  Put("games/zz.xex", Bytes{});
  struct Case {
    std::string commandLine;
    std::string made;
    std::string format;
    std::string compression;
    std::vector<std::string> members;
  };
  const std::vector<std::string> filesFirst{"readme.txt file", "games/ directory", "games/jumpman.xex file",
                                            "games/zz.xex file"};
  const std::vector<Case> cases{
      {"zip -q -X -r pack.zip readme.txt games", "pack.zip", "ZIP", "", filesFirst},
      {"zip -q -X -0 -r pack.zip readme.txt games", "pack.zip", "ZIP", "", filesFirst},
      {"tar --sort=name -cf pack.tar readme.txt games", "pack.tar", "tar", "", filesFirst},
      {"tar --sort=name -czf pack.tgz readme.txt games", "pack.tgz", "tar", "gzip", filesFirst},
      {"tar --sort=name -cjf pack.tbz readme.txt games", "pack.tbz", "tar", "bzip2", filesFirst},
      {"tar --sort=name -cJf pack.txz readme.txt games", "pack.txz", "tar", "xz", filesFirst},
      // 7z puts directories and empty files first.
      {"7z a -bso0 pack.7z readme.txt games",
       "pack.7z",
       "7z",
       "",
       {"games/ directory", "games/zz.xex file", "games/jumpman.xex file", "readme.txt file"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    Shell("rm -f " + c.made);
    const Reading reading = ReadAll(Made(c.commandLine, c.made));
    EXPECT_EQ(reading.what, Container::Archive);
    EXPECT_EQ(reading.format, c.format);
    EXPECT_EQ(reading.compression, c.compression);
    EXPECT_EQ(Described(reading), c.members);
    EXPECT_EQ(reading.fault, "");
    for (const Member& member : reading.members) {
      if (member.kind == MemberKind::File) {
        EXPECT_EQ(member.bytes, dir.Read(member.path)) << member.path;
      } else {
        EXPECT_TRUE(member.bytes.empty()) << member.path;
      }
    }
  }
}

TEST_F(ArchiveReaderTest, LinksAndDevicesAreNotRead) {
  Put("game.xex", jumpman);
  Shell("ln -s game.xex soft.xex && ln game.xex hard.xex && mkfifo pipe");
  const Reading tar = ReadAll(Made("tar --sort=name -cf pack.tar game.xex hard.xex pipe soft.xex", "pack.tar"));
  EXPECT_EQ(Described(tar),
            (std::vector<std::string>{"game.xex file", "hard.xex link", "pipe device", "soft.xex link"}));
  for (std::size_t i = 1; i < tar.members.size(); ++i) EXPECT_TRUE(tar.members[i].bytes.empty());
  const Reading zip = ReadAll(Made("zip -q -X -y pack.zip game.xex soft.xex", "pack.zip"));
  EXPECT_EQ(Described(zip), (std::vector<std::string>{"game.xex file", "soft.xex link"}));
}

TEST_F(ArchiveReaderTest, CompressedSingleFileIsTheFileInside) {
  Put("game.xex", jumpman);
  struct Case {
    std::string commandLine;
    std::string made;
    std::string compression;
  };
  for (const Case& c : std::vector<Case>{{"gzip -k game.xex", "game.xex.gz", "gzip"},
                                         {"bzip2 -k game.xex", "game.xex.bz2", "bzip2"},
                                         {"xz -k game.xex", "game.xex.xz", "xz"}}) {
    SCOPED_TRACE(c.commandLine);
    const Reading reading = ReadAll(Made(c.commandLine, c.made));
    EXPECT_EQ(reading.what, Container::Compressed);
    EXPECT_EQ(reading.format, c.compression);
    EXPECT_EQ(reading.compression, c.compression);
    ASSERT_EQ(reading.members.size(), 1u);
    EXPECT_EQ(reading.members[0].fault, MemberFault::None);
    EXPECT_EQ(reading.members[0].bytes, jumpman);
    EXPECT_EQ(reading.fault, "");
  }
  // gzip keeps the name of the file.
  EXPECT_EQ(ReadAll(dir.Read("game.xex.gz")).members[0].path, "game.xex");
  // Every layer comes off, as libarchive's filters take them off.
  const Reading twice = ReadAll(Made("gzip -c game.xex.gz | xz -c > game.xex.gz.xz", "game.xex.gz.xz"));
  EXPECT_EQ(twice.what, Container::Compressed);
  ASSERT_EQ(twice.members.size(), 1u);
  EXPECT_EQ(twice.members[0].bytes, jumpman);
  // An empty file compressed is the empty file.
  Put("empty.xex", {});
  const Reading empty = ReadAll(Made("gzip -k empty.xex", "empty.xex.gz"));
  EXPECT_EQ(empty.what, Container::Compressed);
  ASSERT_EQ(empty.members.size(), 1u);
  EXPECT_EQ(empty.members[0].fault, MemberFault::None);
  EXPECT_TRUE(empty.members[0].bytes.empty());
  EXPECT_EQ(empty.fault, "");
  EXPECT_FALSE(empty.headersEncrypted);
}

TEST_F(ArchiveReaderTest, OtherFilesAreNoArchives) {
  // Among them an ATR disk image's header.
  const std::vector<Bytes> files{Bytes{},         jumpman,
                                 readme,          Bytes(4096, 0),
                                 Noise(70000, 1), Join({Bytes{0x96, 0x02, 0x80, 0x16, 0x80, 0x00}, Bytes(90000, 0)})};
  for (std::size_t i = 0; i < files.size(); ++i) {
    const Reading reading = ReadAll(files[i]);
    EXPECT_EQ(reading.what, Container::None) << "file " << i;
    EXPECT_TRUE(reading.members.empty()) << "file " << i;
    EXPECT_EQ(reading.fault, "") << "file " << i;
  }
}

TEST_F(ArchiveReaderTest, EncryptedMembersAreNotReadAndTheOthersAre) {
  Put("open.xex", jumpman);
  Put("secret.xex", jumpman);
  Put("after.txt", readme);
  const Reading zip = ReadAll(
      Made("zip -q -X pack.zip open.xex && zip -q -X -P pass pack.zip secret.xex && zip -q -X pack.zip after.txt",
           "pack.zip"));
  EXPECT_EQ(Described(zip), (std::vector<std::string>{"open.xex file", "secret.xex file encrypted", "after.txt file"}));
  EXPECT_EQ(zip.members[0].bytes, jumpman);
  EXPECT_TRUE(zip.members[1].bytes.empty());
  EXPECT_EQ(zip.members[2].bytes, readme);
  EXPECT_EQ(zip.fault, "");
  // Cut short in the header after an encrypted member, it ends early: its headers are not encrypted.
  Bytes cut = dir.Read("pack.zip");
  const std::string after = "after.txt";
  cut.resize(static_cast<std::size_t>(std::search(cut.begin(), cut.end(), after.begin(), after.end()) - cut.begin()));
  const Reading cutShort = ReadAll(cut);
  EXPECT_EQ(Described(cutShort), (std::vector<std::string>{"open.xex file", "secret.xex file encrypted"}));
  EXPECT_NE(cutShort.fault, "");
  EXPECT_FALSE(cutShort.headersEncrypted);

  const Reading sevenZip = ReadAll(Made("7z a -bso0 -ppass pack.7z open.xex secret.xex", "pack.7z"));
  EXPECT_EQ(Described(sevenZip), (std::vector<std::string>{"open.xex file encrypted", "secret.xex file encrypted"}));
  // With its names encrypted too, nothing can be read but that.
  const Reading hidden = ReadAll(Made("7z a -bso0 -ppass -mhe=on hidden.7z open.xex", "hidden.7z"));
  EXPECT_EQ(hidden.what, Container::Archive);
  EXPECT_EQ(hidden.format, "7z");
  EXPECT_TRUE(hidden.members.empty());
  EXPECT_EQ(hidden.fault, "The archive header is encrypted, but currently not supported");
  EXPECT_TRUE(hidden.headersEncrypted);
}

TEST_F(ArchiveReaderTest, DamagedDataIsTheMembersFaultAndTheArchiveGoesOn) {
  const Bytes middle = Noise(5000, 7);
  Put("first.xex", jumpman);
  Put("middle.bin", middle);
  Put("last.txt", readme);
  Bytes zip = Made("zip -q -X -0 pack.zip first.xex middle.bin last.txt", "pack.zip");
  // Stored, so the member's bytes stand in the archive as they are.
  const auto at = std::search(zip.begin(), zip.end(), middle.begin(), middle.end());
  ASSERT_NE(at, zip.end());
  at[2500] ^= 0x40;
  const Reading reading = ReadAll(zip);
  EXPECT_EQ(Described(reading),
            (std::vector<std::string>{"first.xex file", "middle.bin file damaged", "last.txt file"}));
  EXPECT_TRUE(reading.members[1].damage.starts_with("ZIP bad CRC")) << reading.members[1].damage;
  EXPECT_TRUE(reading.members[1].bytes.empty());
  EXPECT_EQ(reading.members[2].bytes, readme);
  EXPECT_EQ(reading.fault, "");
}

TEST_F(ArchiveReaderTest, ArchiveCutShortEndsWithItsFault) {
  Put("first.xex", jumpman);
  Put("middle.bin", Noise(200000, 3));
  Put("last.txt", readme);
  struct Case {
    std::string commandLine;
    std::string made;
    std::vector<std::string> members;  // what comes before the cut
  };
  const std::vector<Case> cases{
      {"zip -q -X pack.zip first.xex middle.bin last.txt", "pack.zip", {"first.xex file", "middle.bin file damaged"}},
      {"tar -cf pack.tar first.xex middle.bin last.txt", "pack.tar", {"first.xex file", "middle.bin file damaged"}},
      {"tar -czf pack.tgz first.xex middle.bin last.txt", "pack.tgz", {"first.xex file", "middle.bin file damaged"}},
      // 7z keeps its list of members at the end.
      {"7z a -bso0 pack.7z first.xex middle.bin last.txt", "pack.7z", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    Bytes whole = Made(c.commandLine, c.made);
    whole.resize(whole.size() / 2);
    const Reading reading = ReadAll(whole);
    EXPECT_EQ(reading.what, Container::Archive);
    EXPECT_EQ(Described(reading), c.members);
    if (!reading.members.empty()) {
      EXPECT_EQ(reading.members[0].bytes, jumpman);
    }
    EXPECT_NE(reading.fault, "");
    EXPECT_FALSE(reading.headersEncrypted);
  }
}

// libarchive gives nothing of compressed data cut before its first 64 KiB or
// so unpacked; what comes before the cut is read all the same, an archive
// with the members before it, or else the file inside, damaged.
TEST_F(ArchiveReaderTest, CutCompressedDataGivesWhatComesBeforeTheCut) {
  std::vector<std::string> names;
  for (uint32_t index = 0; index < 30; ++index) {
    std::string name = "m";
    name += std::to_string(index + 10);
    names.push_back(name + ".bin");
    Put(names.back(), Noise(1000, index));
  }
  struct Case {
    std::string tool;  // -dc unpacks
    std::string compression;
    bool members;  // whole members come before the cut: bzip2 and zstd unpack in blocks of 100 KiB and more
  };
  for (const Case& c : std::vector<Case>{{"gzip", "gzip", true}, {"xz", "xz", true}, {"bzip2", "bzip2", false},
                                         {"zstd -q", "zstd", false}}) {
    SCOPED_TRACE(c.tool);
    Bytes cut = Made("tar -cf - m*.bin | " + c.tool + " -c > pack.cut", "pack.cut");
    cut.resize(cut.size() / 2);
    const Reading reading = ReadAll(cut);
    EXPECT_EQ(reading.compression, c.compression);
    if (c.members) {
      EXPECT_EQ(reading.what, Container::Archive);
      EXPECT_EQ(reading.format, "tar");
      ASSERT_GE(reading.members.size(), 10u);
      for (std::size_t index = 0; index + 1 < reading.members.size(); ++index) {
        EXPECT_EQ(Describe(reading.members[index]), names[index] + " file");
        EXPECT_EQ(reading.members[index].bytes, dir.Read(names[index]));
      }
      EXPECT_EQ(reading.fault, "the data ends early");
    } else {
      EXPECT_EQ(reading.what, Container::Compressed);
      ASSERT_EQ(reading.members.size(), 1u);
      EXPECT_EQ(reading.members[0].fault, MemberFault::Damaged);
      EXPECT_EQ(reading.members[0].damage, "the data ends early");
    }
  }
}

// The checks that the data carries are checked: libarchive's gzip reader
// would hand out the bytes of a file whose CRC-32 is wrong.
TEST_F(ArchiveReaderTest, CompressedFileThatFailsItsCheckIsDamaged) {
  Put("game.xex", jumpman);
  struct Case {
    std::string commandLine;
    std::string made;
    std::size_t fromEnd;  // the byte changed, counted from the end
    std::string damage;
  };
  for (const Case& c : std::vector<Case>{{"gzip -k game.xex", "game.xex.gz", 6, "incorrect data check"},
                                         {"gzip -k -c game.xex | head -c 30 > cut.xex.gz", "cut.xex.gz", 0,
                                          "the data ends early"},
                                         {"xz -k game.xex", "game.xex.xz", 0, "the data ends early"}}) {
    SCOPED_TRACE(c.commandLine);
    Bytes packed = Made(c.commandLine, c.made);
    if (c.fromEnd != 0) packed[packed.size() - c.fromEnd] ^= 0x55;
    if (c.made == "game.xex.xz") packed.resize(packed.size() - 12);
    const Reading reading = ReadAll(packed);
    EXPECT_EQ(reading.what, Container::Compressed);
    ASSERT_EQ(reading.members.size(), 1u);
    EXPECT_EQ(reading.members[0].fault, MemberFault::Damaged);
    EXPECT_EQ(reading.members[0].damage, c.damage);
    EXPECT_TRUE(reading.members[0].bytes.empty());
  }
}

// unzip -t fails a ZIP archive without its end of central directory record;
// libarchive reads the members from their own headers and says nothing.
TEST_F(ArchiveReaderTest, ZipWithoutItsEndIsCutShort) {
  Put("first.xex", jumpman);
  Put("last.txt", readme);
  Bytes zip = Made("zip -q -X pack.zip first.xex last.txt", "pack.zip");
  const std::string end = "PK\x05\x06";
  const auto at = std::find_end(zip.begin(), zip.end(), end.begin(), end.end());
  ASSERT_NE(at, zip.end());
  zip.erase(at, zip.end());
  const Reading reading = ReadAll(zip);
  EXPECT_EQ(reading.what, Container::Archive);
  EXPECT_EQ(Described(reading), (std::vector<std::string>{"first.xex file", "last.txt file"}));
  EXPECT_EQ(reading.members[1].bytes, readme);
  EXPECT_EQ(reading.fault, "the ZIP archive has no end of central directory record: it is cut or damaged");
  // A ZIP archive packed again has its end inside the packed data.
  const Reading packed = ReadAll(Made("zip -q -X whole.zip first.xex last.txt && gzip -c whole.zip > whole.zip.gz",
                                      "whole.zip.gz"));
  EXPECT_EQ(packed.what, Container::Archive);
  EXPECT_EQ(packed.compression, "gzip");
  EXPECT_EQ(Described(packed), (std::vector<std::string>{"first.xex file", "last.txt file"}));
  EXPECT_EQ(packed.fault, "");
}

TEST_F(ArchiveReaderTest, NestedArchiveIsAMemberLikeAnyOther) {
  Put("game.xex", jumpman);
  const Bytes outer = Made(
      "zip -q -X inner.zip game.xex && 7z a -bso0 middle.7z inner.zip && tar -czf outer.tgz middle.7z", "outer.tgz");
  const Reading first = ReadAll(outer);
  ASSERT_EQ(Described(first), std::vector<std::string>{"middle.7z file"});
  const Reading second = ReadAll(first.members[0].bytes);
  EXPECT_EQ(second.format, "7z");
  ASSERT_EQ(Described(second), std::vector<std::string>{"inner.zip file"});
  const Reading third = ReadAll(second.members[0].bytes);
  EXPECT_EQ(third.format, "ZIP");
  ASSERT_EQ(Described(third), std::vector<std::string>{"game.xex file"});
  EXPECT_EQ(third.members[0].bytes, jumpman);
}

std::vector<std::string> Paths(const Reading& reading) {
  std::vector<std::string> paths;
  for (const Member& member : reading.members) paths.push_back(member.path);
  return paths;
}

TEST_F(ArchiveReaderTest, PathsComeAsTheArchiveStoresThem) {
  // A "!", control characters, a line end, Latin-1 and UTF-8; DEL in tar
  // only, since zip writes a name with DEL a second time, as UTF-8 that it is
  // not, and libarchive then loses the name.
  const std::vector<std::string> odd{"a!b.xex", "ctl\x01\x1F.xex", "two\nlines.xex", "lat\xE9.xex", "caf\xC3\xA9.xex"};
  const std::string del = "del\x7F.xex";
  std::string names;
  for (const std::string& name : odd) names += " '" + name + "'";
  for (const std::string& name : odd) Put(name, jumpman);
  Put(del, jumpman);
  EXPECT_EQ(Paths(ReadAll(Made("zip -q -X pack.zip" + names, "pack.zip"))), odd);
  std::vector<std::string> withDel = odd;
  withDel.push_back(del);
  EXPECT_EQ(Paths(ReadAll(Made("tar -cf pack.tar" + names + " '" + del + "'", "pack.tar"))), withDel);
  // 7z stores UTF-16, which comes out as UTF-8.
  EXPECT_EQ(Paths(ReadAll(Made("LC_ALL=C.UTF-8 7z a -bso0 pack.7z 'caf\xC3\xA9.xex' 'a!b.xex'", "pack.7z"))),
            (std::vector<std::string>{"a!b.xex", "caf\xC3\xA9.xex"}));

  // Paths that would leave a directory they were extracted to are only data here.
  const Reading tricks =
      ReadAll(Made("tar -P --transform='s,^,../,' -cf up.tar 'a!b.xex' && "
                   "tar -P --transform='s,^,/abs/,' -rf up.tar 'a!b.xex'",
                   "up.tar"));
  EXPECT_EQ(Paths(tricks), (std::vector<std::string>{"../a!b.xex", "/abs/a!b.xex"}));
}

TEST_F(ArchiveReaderTest, MemberOverTheLimitIsNotKept) {
  constexpr std::size_t limit = 4096;
  Put("exact.bin", Noise(limit, 1));
  Put("over.bin", Noise(limit + 1, 2));
  Put("after.txt", readme);
  // ZIP and tar say how large a member is; the compressed single file does not.
  for (const std::string made : {"pack.zip", "pack.tar"}) {
    const std::string commandLine =
        (made == "pack.zip" ? "zip -q -X " : "tar -cf ") + made + " exact.bin over.bin after.txt";
    SCOPED_TRACE(commandLine);
    const Reading reading = ReadAll(Made(commandLine, made), limit);
    EXPECT_EQ(Described(reading),
              (std::vector<std::string>{"exact.bin file", "over.bin file too-large", "after.txt file"}));
    EXPECT_EQ(reading.members[0].bytes, dir.Read("exact.bin"));
    EXPECT_TRUE(reading.members[1].bytes.empty());
    EXPECT_EQ(reading.members[2].bytes, readme);
  }
  EXPECT_EQ(ReadAll(Made("gzip -k exact.bin", "exact.bin.gz"), limit).members[0].bytes, dir.Read("exact.bin"));
  const Reading over = ReadAll(Made("gzip -k over.bin", "over.bin.gz"), limit);
  ASSERT_EQ(over.members.size(), 1u);
  EXPECT_EQ(over.members[0].fault, MemberFault::TooLarge);
  EXPECT_TRUE(over.members[0].bytes.empty());
}

// The peak of the process's resident memory, in KiB.
long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST_F(ArchiveReaderTest, GigabyteOfZerosCostsNeitherMemoryNorTime) {
  Shell("truncate -s 1G zeros");
  // A ZIP that says that its member is 1 GiB: not read at all.
  const Bytes zip = Made("zip -q -1 -X bomb.zip zeros", "bomb.zip");
  ASSERT_LT(zip.size(), std::size_t{8} << 20);
  long before = PeakKiB();
  const Reading fromZip = ReadAll(zip);
  EXPECT_EQ(Described(fromZip), std::vector<std::string>{"zeros file too-large"});
  EXPECT_LT(PeakKiB() - before, 16 * 1024);

  // gzip does not say how large the file inside is: read up to the limit,
  // which is all that the member costs in memory.
  const Bytes gzip =
      Made("head -c 1M zeros | gzip -c > one.gz && for i in $(seq 1024); do cat one.gz; done > bomb.gz", "bomb.gz");
  before = PeakKiB();
  const Reading fromGzip = ReadAll(gzip);
  EXPECT_EQ(fromGzip.what, Container::Compressed);
  EXPECT_EQ(Described(fromGzip), std::vector<std::string>{"data file too-large"});
  EXPECT_LT(PeakKiB() - before, static_cast<long>(archives::memberLimit / 1024 + 32 * 1024));
}

}  // namespace
