// -batch over archives that zip, tar, gzip, xz and 7z make: every member gets
// the line (and the JSON object, CRC-32, SHA-1 and fingerprint) that its bytes
// get as a loose file or disk image; compressed single files; nested archives
// and their limit; damaged, cut and encrypted archives; odd names; the same
// report for any -jobs; -extract and its refusals; ARCHIVE!MEMBER as a name.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "Documents.h"
#include "RunCase.h"
#include "archive/ArchiveFaults.h"
#include "support/ArchiveTools.h"
#include "support/DiskImageBuilder.h"
#include "support/ProgramRun.h"

namespace {

using Lines = std::vector<std::string>;

const Bytes rts = {0x60};
// Uses rts, which must stay defined above: globals of one source file are initialised in the order
// they are written.
const Bytes sound = LoadFileBuilder().Segment(0x2000, rts).Run(0x2000);
const Bytes warned = LoadFileBuilder().Segment(0x0800, rts);
// The header promises $2000 to $20FF, 256 bytes, but 128 follow. That is the source of the "0080
// bytes missing" in the reports expected below.
const Bytes truncated = LoadFileBuilder().RawSegment(0x2000, 0x20FF, Bytes(0x80, 0xEA));
const Bytes text = TextBytes("Read me first\n");

// One sound and one truncated file, so a run that checks this image lists two files in this order
// and ends with status 2.
Bytes Disk() {
  Dos2Disk dos(Dos2Disk::Kind::Dos2, 128, 720);
  dos.AddFile("GAME.COM", sound);
  dos.AddFile("CUT.COM", truncated);
  return dos.Build().Atr();
}

// Every line with from at its start written with to instead.
Lines Renamed(const Lines& lines, const std::string& from, const std::string& to) {
  Lines renamed;
  for (std::string line : lines) {
    // The search resumes behind the text just written, so a replacement that contains the text it
    // replaces is not replaced again. One caller relies on this when it adds a compression after
    // "format":"ATR". An empty from would never end the loop.
    for (std::size_t at = line.find(from); at != std::string::npos; at = line.find(from, at + to.size())) {
      line.replace(at, from.size(), to);
    }
    renamed.push_back(line);
  }
  return renamed;
}

Lines Sorted(Lines lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Gives each test a fresh set of loose files whose verdicts differ: sound, warned, faulty, no load
// file and a disk image. The tests pack these with the real tools, run the program on the result
// and compare with what the loose files give or with literal text.
class Archives : public ArchiveToolsTest {
 protected:
  // The loose files in loose/, in the order of names.
  void SetUp() override {
    ArchiveToolsTest::SetUp();
    // A skip or a fatal failure in the base's SetUp leaves that function only, so it has to be
    // asked about here before files are written.
    if (IsSkipped() || HasFailure()) return;
    Put("loose/hello.xex", ExampleBytes("hello.xex"));
    Put("loose/broken.xex", ExampleBytes("broken.xex"));
    Put("loose/sound.xex", sound);
    Put("loose/warned.xex", warned);
    Put("loose/cut.xex", truncated);
    Put("loose/readme.txt", text);
    Put("loose/disk.atr", Disk());
  }
  // Runs in the temporary directory, so that relative names work as arguments and appear unchanged
  // in the reports.
  ProgramResult Run(const std::vector<std::string>& args) const { return RunTolvane(args, dir.path()); }

  // The same order is used for the loose runs and for packing, which is what lets the two reports
  // be compared line by line.
  const Lines names = {"hello.xex", "broken.xex", "sound.xex", "warned.xex", "cut.xex", "readme.txt", "disk.atr"};
};

TEST_F(Archives, MembersGetTheLinesAndObjectsOfTheLooseFiles) {
  struct Case {
    std::string commandLine;  // run in loose/
    std::string archive;
    std::string line;  // the archive's
  };
  const std::vector<Case> cases{
      {"zip -q -X ../pack.zip", "pack.zip", "pack.zip: archive: ZIP, 7 members"},
      {"tar -cf ../pack.tar", "pack.tar", "pack.tar: archive: tar, 7 members"},
      {"tar -czf ../pack.tgz", "pack.tgz", "pack.tgz: archive: tar (gzip), 7 members"},
      {"tar -cJf ../pack.tar.xz", "pack.tar.xz", "pack.tar.xz: archive: tar (xz), 7 members"},
      {"7z a -bso0 ../pack.7z", "pack.7z", "pack.7z: archive: 7z, 7 members"},
  };
  // The loose runs are made once and serve as the expected result for each of the archive formats.
  // Their status is 2 because some of the files are faulty, which the archives must reproduce.
  const ProgramResult loose = Run(WithFiles({"-batch", "-lint"}, "loose", names));
  const ProgramResult looseJson = Run(WithFiles({"-batch", "-json"}, "loose", names));
  ASSERT_EQ(loose.status, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    Shell("cd loose && " + c.commandLine + Listed(names));
    const ProgramResult packed = Run({"-batch", "-lint", c.archive});
    Lines lines = SplitLines(packed.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), c.line);
    lines.erase(lines.begin());
    // Only the prefix differs between the two reports: "loose/sound.xex" becomes
    // "pack.zip!sound.xex", and a file on the disk image, "loose/disk.atr!GAME.COM", becomes
    // "pack.zip!disk.atr!GAME.COM".
    const Lines expected = Renamed(SplitLines(loose.out), "loose/", c.archive + "!");
    // 7z keeps the members in an order of its own.
    EXPECT_EQ(c.archive == "pack.7z" ? Sorted(lines) : lines, c.archive == "pack.7z" ? Sorted(expected) : expected);
    // The summary is the loose one with the counts of archives and members added. Its final
    // newline is cut off first, so that the addition stays on the same line.
    EXPECT_EQ(packed.err, loose.err.substr(0, loose.err.size() - 1) + ", archives: 1, members: 7\n");
    EXPECT_EQ(packed.status, loose.status);

    // The same objects, with the archive and the member's path besides.
    Lines objects = SplitLines(Run({"-batch", "-json", c.archive}).out);
    ASSERT_FALSE(objects.empty());
    EXPECT_TRUE(objects.front().starts_with("{\"kind\":\"archive\",\"name\":\"" + c.archive + "\",\"size\":" +
                                            std::to_string(dir.Read(c.archive).size())))
        << objects.front();
    objects.erase(objects.begin());
    // Removes the archive and member fields by their exact text, one member name at a time. A
    // field with a wrong value is not matched, stays in the object and makes the comparison fail.
    for (const std::string& name : names) {
      objects = Renamed(objects, ",\"archive\":\"" + c.archive + "\",\"member\":\"" + name + "\"", "");
    }
    // A member has no time of its own file: the loose files' are left out.
    Lines looseObjects = SplitLines(looseJson.out);
    for (std::string& object : looseObjects) object = std::regex_replace(object, std::regex("\"mtime\":\"[^\"]*\""), "\"mtime\":null");
    // The opening quote keeps the replacement to JSON strings that begin with the directory, which
    // are the names.
    const Lines expectedObjects = Renamed(looseObjects, "\"loose/", "\"" + c.archive + "!");
    EXPECT_EQ(c.archive == "pack.7z" ? Sorted(objects) : objects,
              c.archive == "pack.7z" ? Sorted(expectedObjects) : expectedObjects);
  }
}

TEST_F(Archives, CompressedSingleFileIsTheFileInside) {
  Shell("cd loose && gzip -c hello.xex > ../hello.xex.gz && xz -c disk.atr > ../disk.img.xz");
  const ProgramResult loose = Run({"-batch", "-json", "loose/hello.xex"});
  const ProgramResult packed = Run({"-batch", "-json", "hello.xex.gz"});
  // The same object but for the name, the compression and the time of the file.
  const std::regex time("\"mtime\":(null|\"[^\"]*\")");
  // Turns the packed object into the loose one: the name and the compression beside it are
  // replaced together, so the compression must follow the name directly. The time is set to 0 on
  // both sides, whether it was null or a string.
  EXPECT_EQ(std::regex_replace(Renamed(SplitLines(packed.out), "\"hello.xex.gz\",\"compression\":\"gzip\"",
                                       "\"loose/hello.xex\"").front(), time, "\"mtime\":0"),
            std::regex_replace(SplitLines(loose.out).front(), time, "\"mtime\":0"));
  const ProgramResult lines = Run({"-batch", "hello.xex.gz", "disk.img.xz"});
  EXPECT_EQ(lines.out,
            "hello.xex.gz: Ok!\n"
            "disk.img.xz: disk image: ATR (xz), 720 sectors of 128 bytes, Atari DOS 2.0S, 2 files\n"
            "disk.img.xz!GAME.COM: Ok!\n"
            "disk.img.xz!CUT.COM: Error:  Truncated file:  missing data in load block (0080 bytes missing)\n");
  EXPECT_EQ(lines.status, 2);
}

TEST_F(Archives, NestedArchivesUpToTheLimit) {
  Shell("cd loose && zip -q -X ../inner.zip sound.xex disk.atr && cd .. && 7z a -bso0 middle.7z inner.zip && "
        "tar -czf outer.tgz middle.7z");
  // The summary counts a nested archive twice, as an archive and as a member of the one around it.
  // The four members here are middle.7z, inner.zip, sound.xex and disk.atr; the three files are
  // sound.xex and the two on the image, which itself counts under images.
  const ProgramResult nested = Run({"-batch", "outer.tgz"});
  EXPECT_EQ(nested.out,
            "outer.tgz: archive: tar (gzip), 1 member\n"
            "outer.tgz!middle.7z: archive: 7z, 1 member\n"
            "outer.tgz!middle.7z!inner.zip: archive: ZIP, 2 members\n"
            "outer.tgz!middle.7z!inner.zip!sound.xex: Ok!\n"
            "outer.tgz!middle.7z!inner.zip!disk.atr: disk image: ATR, 720 sectors of 128 bytes, Atari DOS 2.0S, 2 files\n"
            "outer.tgz!middle.7z!inner.zip!disk.atr!GAME.COM: Ok!\n"
            "outer.tgz!middle.7z!inner.zip!disk.atr!CUT.COM: Error:  Truncated file:  missing data in load block (0080 "
            "bytes missing)\n");
  EXPECT_EQ(nested.err,
            "Files: 3, sound: 2, with warnings: 0, faulty: 1, not load files: 0, unreadable: 0, images: 1, files on "
            "images: 2, archives: 3, members: 4\n");

  // Archives are opened as deep as real collections go; an archive in 32
  // archives is not, and is not checked: a fault.
  Shell("cp loose/sound.xex deepest.xex && zip -q -X l33.zip deepest.xex && "
        "for i in $(seq 32 -1 1); do zip -q -X l$i.zip l$((i + 1)).zip; done");
  std::string expected;
  std::string name = "l1.zip";
  // Builds the report from the outside in, adding one "!lN.zip" to the name at each level. l33.zip
  // lies in 32 archives and gets the fault instead of a member count, so deepest.xex inside it has
  // no line.
  for (int level = 1; level <= 33; ++level) {
    expected += name + (level < 33 ? ": archive: ZIP, 1 member\n"
                                   : ": archive: ZIP [nested: an archive in 32 archives, or in archives of 256 MiB in "
                                     "all, is not opened nor checked]\n");
    name += "!l" + std::to_string(level + 1) + ".zip";
  }
  // The second argument starts further in: from l28.zip the same l33.zip is only 5 archives deep,
  // so it is opened and deepest.xex checked. The depth thus counts from the file named on the
  // command line. Of the 39 archives 33 come from the first argument and 6 from the second; of the
  // 38 members, 32 and 6.
  const ProgramResult deep = Run({"-batch", "l1.zip", "l28.zip"});
  EXPECT_EQ(deep.out, expected +
                          "l28.zip: archive: ZIP, 1 member\n"
                          "l28.zip!l29.zip: archive: ZIP, 1 member\n"
                          "l28.zip!l29.zip!l30.zip: archive: ZIP, 1 member\n"
                          "l28.zip!l29.zip!l30.zip!l31.zip: archive: ZIP, 1 member\n"
                          "l28.zip!l29.zip!l30.zip!l31.zip!l32.zip: archive: ZIP, 1 member\n"
                          "l28.zip!l29.zip!l30.zip!l31.zip!l32.zip!l33.zip: archive: ZIP, 1 member\n"
                          "l28.zip!l29.zip!l30.zip!l31.zip!l32.zip!l33.zip!deepest.xex: Ok!\n");
  EXPECT_EQ(deep.err,
            "Files: 1, sound: 1, with warnings: 0, faulty: 0, not load files: 0, unreadable: 0, archives: 39, members: "
            "38\n");
  EXPECT_EQ(deep.status, 2);
  const Lines objects = SplitLines(Run({"-batch", "-json", "l1.zip"}).out);
  ASSERT_EQ(objects.size(), 33u);
  // An archive that was not opened has null for its counts, not 0, which would mean that it was
  // read and found empty.
  EXPECT_NE(objects.back().find(",\"members\":null,\"skipped\":null,\"faults\":[{\"code\":\"nested\","),
            std::string::npos)
      << objects.back();
}

TEST_F(Archives, SkippedMembersAreCounted) {
  // The archive holds a directory, a file in it, a symbolic link and a named pipe. Only the file
  // is a member; the other three are skipped, and skipping is no fault, so the status stays 0.
  Shell("cd loose && mkdir games && cp sound.xex games/ && ln -s sound.xex link.xex && mkfifo pipe && "
        "tar --sort=name -cf ../pack.tar games link.xex pipe");
  const ProgramResult run = Run({"-batch", "pack.tar"});
  EXPECT_EQ(run.out, "pack.tar: archive: tar, 1 member, 3 skipped\npack.tar!games/sound.xex: Ok!\n");
  EXPECT_EQ(run.status, 0);
}

TEST_F(Archives, DamagedAndCutArchivesAreFaulty) {
  // This member is far larger than its neighbours, so half the length of the archive falls inside
  // it: sound.xex comes before the cut and hello.xex after it.
  Put("loose/middle.bin", Noise(200000, 5));
  Shell("cd loose && zip -q -X ../pack.zip sound.xex middle.bin hello.xex && zip -q -X -0 ../stored.zip sound.xex "
        "middle.bin hello.xex && tar -czf ../pack.tgz sound.xex middle.bin hello.xex");
  // Cut in the middle of the large member.
  for (const std::string archive : {"pack.zip", "pack.tgz"}) {
    SCOPED_TRACE(archive);
    Bytes cut = dir.Read(archive);
    // The cut also takes the ZIP's central directory, which stands at the end, so the members have
    // to be found from the headers in front of their data. The member being read at the cut is
    // still counted and gets a line of its own, which makes three lines.
    cut.resize(cut.size() / 2);
    dir.Write("cut-" + archive, cut);
    const ProgramResult run = Run({"-batch", "cut-" + archive});
    const Lines lines = SplitLines(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    EXPECT_TRUE(lines[0].starts_with("cut-" + archive + ": archive: ")) << lines[0];
    EXPECT_NE(lines[0].find(", 2 members [ends-early: "), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "cut-" + archive + "!sound.xex: Ok!");
    EXPECT_TRUE(lines[2].starts_with("cut-" + archive + "!middle.bin: [damaged: ")) << lines[2];
    EXPECT_EQ(run.status, 2);
  }
  // A byte changed in a stored member: that member is damaged, the others are checked.
  Bytes stored = dir.Read("stored.zip");
  const Bytes middle = dir.Read("loose/middle.bin");
  // Works because -0 stores members uncompressed, so the bytes of the file appear in the archive
  // as they are. The iterator is used below to change a byte, so finding nothing has to stop the
  // test first.
  const auto at = std::search(stored.begin(), stored.end(), middle.begin(), middle.end());
  ASSERT_NE(at, stored.end());
  at[1000] ^= 0x01;
  dir.Write("stored.zip", stored);
  const ProgramResult run = Run({"-batch", "stored.zip"});
  const Lines lines = SplitLines(run.out);
  ASSERT_EQ(lines.size(), 4u) << run.out;
  // The damage belongs to the member alone: the archive's line shows no fault, and the member
  // after it is still read.
  EXPECT_EQ(lines[0], "stored.zip: archive: ZIP, 3 members");
  EXPECT_EQ(lines[1], "stored.zip!sound.xex: Ok!");
  EXPECT_TRUE(lines[2].starts_with("stored.zip!middle.bin: [damaged: ZIP bad CRC: ")) << lines[2];
  EXPECT_EQ(lines[3], "stored.zip!hello.xex: Ok!");
  EXPECT_EQ(run.err, "Files: 3, sound: 2, with warnings: 0, faulty: 1, not load files: 0, unreadable: 0, archives: 1, "
                     "members: 3\n");
  EXPECT_EQ(run.status, 2);
}

// Cut or damaged compressed data: the members before the cut, then
// ends-early; a compressed single file that is cut or fails its check is
// damaged, whatever its name; so is a ZIP archive without its end.
TEST_F(Archives, CutAndDamagedCompressedFilesAreFaulty) {
  // The pattern s*.xex takes in sound.xex besides the eight copies, so with readme.txt the tar
  // holds ten members. That is the count expected for crc.tar.gz at the end.
  Shell("cd loose && for i in 1 2 3 4 5 6 7 8; do cp sound.xex s$i.xex; done && tar -cf ../pack.tar s*.xex readme.txt "
        "&& cd .. && xz -k pack.tar && bzip2 -k pack.tar && gzip -k pack.tar && zstd -q -k pack.tar && "
        "gzip -c loose/hello.xex > hello.xex.gz && cd loose && zip -q -X ../pack.zip sound.xex hello.xex");
  const auto cut = [&](const std::string& name, std::size_t size) {
    Bytes bytes = dir.Read(name);
    bytes.resize(size);
    dir.Write("cut-" + name, bytes);
  };
  // The members take two blocks of 512 bytes each: the first six, packed,
  // and the packed data cut before its trailer (8 bytes of gzip, 12 of xz).
  for (const std::string tool : {"xz", "gzip"}) {
    SCOPED_TRACE(tool);
    const std::string name = std::string("pack.tar.") + (tool == "xz" ? "xz" : "gz");
    // 6144 bytes are six members of 1024, and the tar's closing zero blocks are left out. With the
    // trailer gone as well, the six can still be unpacked whole, so they are checked and the
    // archive alone carries the fault.
    Shell("head -c 6144 pack.tar | " + tool + " -c | head -c -" + (tool == "xz" ? "12" : "8") + " > cut-" + name);
    const ProgramResult run = Run({"-batch", "cut-" + name});
    const Lines lines = SplitLines(run.out);
    ASSERT_EQ(lines.size(), 7u) << run.out;
    EXPECT_EQ(lines[0], "cut-" + name + ": archive: tar (" + tool + "), 6 members [ends-early: the data ends early]");
    for (std::size_t line = 1; line < lines.size(); ++line) {
      EXPECT_EQ(lines[line], "cut-" + name + "!s" + std::to_string(line) + ".xex: Ok!");
    }
    EXPECT_EQ(run.status, 2);
  }
  cut("hello.xex.gz", 100);
  // The tar is small enough to be one block of bzip2 or zstd data, and half a block unpacks to
  // nothing. No tar is recognised, so the report has a single damaged file and no archive line,
  // unlike the cut xz and gzip data above.
  cut("pack.tar.bz2", dir.Read("pack.tar.bz2").size() / 2);
  cut("pack.tar.zst", dir.Read("pack.tar.zst").size() / 2);
  Bytes zip = dir.Read("pack.zip");
  const std::string end = "PK\x05\x06";
  // Drops everything from the last end of central directory signature on. The central directory
  // and the members before it stay whole, so both members are read and checked although the
  // archive is faulty.
  zip.erase(std::find_end(zip.begin(), zip.end(), end.begin(), end.end()), zip.end());
  dir.Write("noend.zip", zip);
  Bytes crc = dir.Read("hello.xex.gz");
  // A gzip file ends with four bytes of CRC-32 and four of length, so the sixth byte from the end
  // is part of the checksum. The data still unpacks to the right length and fails at the check
  // alone.
  crc[crc.size() - 6] ^= 0x20;
  dir.Write("crc.xex.gz", crc);
  // The same bytes under a name without .xex, which must give the same fault.
  dir.Write("crc.gz", crc);
  // An archive whose gzip data fails its CRC-32 though every member reads.
  Bytes crcTar = dir.Read("pack.tar.gz");
  crcTar[crcTar.size() - 6] ^= 0x20;
  dir.Write("crc.tar.gz", crcTar);
  const ProgramResult run = Run({"-batch", "cut-hello.xex.gz", "cut-pack.tar.bz2", "cut-pack.tar.zst", "noend.zip",
                                 "crc.xex.gz", "crc.gz", "crc.tar.gz"});
  EXPECT_EQ(run.out,
            "cut-hello.xex.gz: [damaged: the data ends early]\n"
            "cut-pack.tar.bz2: [damaged: the data ends early]\n"
            "cut-pack.tar.zst: [damaged: the data ends early]\n"
            "noend.zip: archive: ZIP, 2 members [ends-early: the ZIP archive has no end of central directory record: "
            "it is cut or damaged]\n"
            "noend.zip!sound.xex: Ok!\n"
            "noend.zip!hello.xex: Ok!\n"
            "crc.xex.gz: [damaged: incorrect data check]\n"
            "crc.gz: [damaged: incorrect data check]\n"
            "crc.tar.gz: archive: tar (gzip), 10 members [damaged: incorrect data check]\n"
            "crc.tar.gz!s1.xex: Ok!\ncrc.tar.gz!s2.xex: Ok!\ncrc.tar.gz!s3.xex: Ok!\ncrc.tar.gz!s4.xex: Ok!\n"
            "crc.tar.gz!s5.xex: Ok!\ncrc.tar.gz!s6.xex: Ok!\ncrc.tar.gz!s7.xex: Ok!\ncrc.tar.gz!s8.xex: Ok!\n"
            "crc.tar.gz!sound.xex: Ok!\n"
            "crc.tar.gz!readme.txt: Not an Atari 8-bit binary load format file\n");
  EXPECT_EQ(run.status, 2);
  const Lines objects = SplitLines(Run({"-batch", "-json", "crc.gz"}).out);
  // A compressed file that fails its check yields one object of kind file, with the verdict
  // not-read, and no record for contents that cannot be relied on.
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0],
            "{\"kind\":\"file\",\"name\":\"crc.gz\",\"compression\":\"gzip\",\"verdict\":\"not-read\",\"faults\":[{"
            "\"code\":\"damaged\",\"text\":\"incorrect data check\"}],\"segments\":[],\"init_calls\":[],\"warnings\":[]}");
}

// A packed disk image is the image inside, whatever its name and its
// compression: the same record, with the compression besides.
TEST_F(Archives, PackedImagesGetOneRecordWhateverTheirName) {
  // The packed files get the image's time, which their records show as its.
  Shell("cd loose && gzip -c disk.atr > ../a.atr.gz && cp ../a.atr.gz ../a.gz && xz -c disk.atr > ../a.atr.xz && "
        "bzip2 -c disk.atr > ../a.atr.bz2 && zstd -q -c disk.atr > ../a.atr.zst && "
        "touch -r disk.atr ../a.atr.gz ../a.gz ../a.atr.xz ../a.atr.bz2 ../a.atr.zst");
  const ProgramResult loose = Run({"-batch", "-json", "loose/disk.atr"});
  // The run gives three objects, the image and its two files. The image's comes first and is the
  // one compared below.
  const std::string looseImage = SplitLines(loose.out).front();
  for (const auto& [name, compression] : std::vector<std::pair<std::string, std::string>>{
           {"a.atr.gz", "gzip"}, {"a.gz", "gzip"}, {"a.atr.xz", "xz"}, {"a.atr.bz2", "bzip2"}, {"a.atr.zst", "zstd"}}) {
    SCOPED_TRACE(name);
    const ProgramResult packed = Run({"-batch", "-json", name});
    Lines objects = SplitLines(packed.out);
    ASSERT_EQ(objects.size(), 3u);
    // Replaces the name first and then adds the compression behind the format. Apart from these
    // two the packed image's object must equal the loose one, size and checksums included.
    const Lines expected = Renamed(Renamed({looseImage}, "\"loose/disk.atr\"", "\"" + name + "\""),
                                   "\"format\":\"ATR\"", "\"format\":\"ATR\",\"compression\":\"" + compression + "\"");
    EXPECT_EQ(objects[0], expected[0]);
    const ProgramResult lines = Run({"-batch", name});
    EXPECT_EQ(SplitLines(lines.out).front(),
              name + ": disk image: ATR (" + compression + "), 720 sectors of 128 bytes, Atari DOS 2.0S, 2 files");
    // The status comes from CUT.COM on the image, so it shows that the files were checked through
    // the compression too.
    EXPECT_EQ(lines.status, 2);
  }
}

TEST_F(Archives, EncryptedMembersAreFaultyAndNotRead) {
  // A password applies to a whole call of zip, so the archive is built by three calls, with the
  // encrypted member between two plain ones. For the 7z archive -mhe=on encrypts the headers as
  // well, so not even the names can be listed.
  Shell("cd loose && zip -q -X ../pack.zip sound.xex && zip -q -X -P secret ../pack.zip hello.xex && "
        "zip -q -X ../pack.zip cut.xex && 7z a -bso0 -psecret -mhe=on ../hidden.7z sound.xex");
  const ProgramResult run = Run({"-batch", "pack.zip", "hidden.7z"});
  EXPECT_EQ(run.out,
            "pack.zip: archive: ZIP, 3 members\n"
            "pack.zip!sound.xex: Ok!\n"
            "pack.zip!hello.xex: [encrypted: encrypted, and not read]\n"
            "pack.zip!cut.xex: Error:  Truncated file:  missing data in load block (0080 bytes missing)\n"
            "hidden.7z: archive: 7z, 0 members [encrypted: the archive's list of members is encrypted, and not read]\n");
  // An encrypted member counts as a faulty file: with the truncated cut.xex that makes two. The
  // unreadable 7z archive counts among the archives and adds nothing to files or members.
  EXPECT_EQ(run.err, "Files: 3, sound: 1, with warnings: 0, faulty: 2, not load files: 0, unreadable: 0, archives: 2, "
                     "members: 3\n");
  EXPECT_EQ(run.status, 2);
  const Lines objects = SplitLines(Run({"-batch", "-json", "pack.zip"}).out);
  ASSERT_EQ(objects.size(), 4u);
  EXPECT_EQ(objects[2],
            "{\"kind\":\"file\",\"name\":\"pack.zip!hello.xex\",\"archive\":\"pack.zip\",\"member\":\"hello.xex\","
            "\"verdict\":\"not-read\",\"faults\":[{\"code\":\"encrypted\",\"text\":\"encrypted, and not read\"}],"
            "\"segments\":[],\"init_calls\":[],\"warnings\":[]}");
}

TEST_F(Archives, OddNamesEscapedInTheTextAndExactInTheJson) {
  for (const std::string name : {"a!b.xex", "two\nlines.xex", "ctl\x01.xex", "lat\xE9.xex"}) Put("odd/" + name, sound);
  Shell("cd odd && tar -cf '../we\nird.tar' 'a!b.xex' 'two\nlines.xex' 'ctl\x01.xex' 'lat\xE9.xex'");
  // The text report must keep to one line per file. In the archive's own name the newline is shown
  // as "?", while in a member's name it becomes %0A. The "!" in a!b.xex becomes %21, since a plain
  // one separates archive from member. The byte $E9 passes through unchanged.
  const ProgramResult run = Run({"-batch", "we\nird.tar"});
  EXPECT_EQ(run.out,
            "we?ird.tar: archive: tar, 4 members\n"
            "we?ird.tar!a%21b.xex: Ok!\n"
            "we?ird.tar!two%0Alines.xex: Ok!\n"
            "we?ird.tar!ctl%01.xex: Ok!\n"
            "we?ird.tar!lat\xE9.xex: Ok!\n");
  const Lines objects = SplitLines(Run({"-batch", "-json", "we\nird.tar"}).out);
  ASSERT_EQ(objects.size(), 5u);
  // The JSON gives the names without the percent escapes of the text: the newline is the usual \n
  // of JSON. Object 0 is the archive, so the second member is object 2.
  EXPECT_TRUE(objects[2].starts_with("{\"kind\":\"file\",\"name\":\"we\\nird.tar!two\\nlines.xex\",\"archive\":\"we\\n"
                                     "ird.tar\",\"member\":\"two\\nlines.xex\","))
      << objects[2];
  // Not UTF-8: the exact bytes in hex as well.
  EXPECT_TRUE(objects[4].starts_with("{\"kind\":\"file\",\"name\":\"we\\nird.tar!lat\xEF\xBF\xBD.xex\",\"name_bytes\":"
                                     "\"77650a6972642e746172216c6174e92e786578\","))
      << objects[4];
}

TEST_F(Archives, TheSameReportForAnyJobs) {
  // Among them archives of many members, in archives, with directories.
  Shell("mkdir many && cd loose && for i in 0 1 2 3 4 5 6 7 8 9; do "
        "zip -q -X ../many/p$i.zip hello.xex disk.atr cut.xex && tar -czf ../many/p$i.tgz sound.xex warned.xex && "
        "7z a -bso0 ../many/p$i.7z broken.xex readme.txt && cp sound.xex ../many/f$i.xex; done && "
        "mkdir -p ../wide/sub && for i in $(seq 100 399); do cp warned.xex ../wide/w$i.xex; done && "
        "cp disk.atr cut.xex ../wide/sub && cd .. && zip -q -X -r many/wide.zip wide && tar -czf many/wide.tgz wide && "
        "zip -q -X many/wide.zip many/p1.zip many/p2.tgz && tar -czf many/deep.tgz many/wide.zip many/p3.7z");
  for (const char* mode : {"-lint", "-json"}) {
    SCOPED_TRACE(mode);
    // One worker gives the report that the others are measured against. Output, error output and
    // status must match it, so results have to be written in the order of the files and not in the
    // order in which workers finish.
    const ProgramResult one = Run({"-batch", mode, "-jobs", "1", "many"});
    EXPECT_EQ(one.status, 2);
    const ProgramResult eight = Run({"-batch", mode, "-jobs", "8", "many"});
    EXPECT_EQ(eight.out, one.out);
    EXPECT_EQ(eight.err, one.err);
    EXPECT_EQ(eight.status, one.status);
    // -extract checks each archive's members in turn, in one worker: the
    // same report.
    const ProgramResult extracting = Run({"-batch", mode, "-jobs", "8", "-extract", "out", "many"});
    EXPECT_EQ(extracting.out, one.out);
  }
}

TEST_F(Archives, ExtractWritesMembersUnderTheArchivesNameAndNothingOutside) {
  // Without -P, tar would strip the leading "/" and "../" that the transforms put before the
  // names. The -r calls append, so evil.tar ends up with three members to refuse and then
  // hello.xex, which shows that a refusal does not end the extraction.
  Shell("cd loose && zip -q -X inner.zip cut.xex && mkdir games && cp sound.xex games/ && "
        "zip -q -X -r ../pack.zip games disk.atr inner.zip readme.txt && "
        "tar -P --transform='s,^,../,' -cf ../evil.tar sound.xex && "
        "tar -P --transform='s,^,/abs/,' -rf ../evil.tar sound.xex && cp sound.xex 'two\nlines.xex' && "
        "tar -rf ../evil.tar 'two\nlines.xex' hello.xex");
  const ProgramResult run = Run({"-batch", "-extract", "out", "pack.zip", "evil.tar"});
  EXPECT_EQ(dir.Read("out/pack.zip/games/sound.xex"), sound);
  EXPECT_EQ(dir.Read("out/pack.zip/readme.txt"), text);
  // What archives and disk images hold goes into a folder of their name
  // with ".d", beside the image or archive itself.
  EXPECT_EQ(dir.Read("out/pack.zip/disk.atr.d/GAME.COM"), sound);
  EXPECT_EQ(dir.Read("out/pack.zip/inner.zip.d/cut.xex"), truncated);
  EXPECT_EQ(dir.Read("out/pack.zip/disk.atr"), dir.Read("loose/disk.atr"));
  EXPECT_EQ(dir.Read("out/pack.zip/inner.zip"), dir.Read("loose/inner.zip"));
  EXPECT_EQ(dir.Read("out/evil.tar/hello.xex"), ExampleBytes("hello.xex"));
  EXPECT_FALSE(dir.Exists("sound.xex"));
  EXPECT_FALSE(dir.Exists("out/evil.tar/two\nlines.xex"));
  // A refused member is still checked and counted. Of the 9 files pack.zip gives 5, including two
  // on the image and one in inner.zip, and evil.tar gives 4, all sound. The refusals raise the
  // status to 255, above the 2 that faulty files alone would give.
  EXPECT_EQ(run.err,
            "Refusing to extract evil.tar!../sound.xex: its path climbs out with ..\n"
            "Refusing to extract evil.tar!/abs/sound.xex: its path is absolute\n"
            "Refusing to extract evil.tar!two%0Alines.xex: its path holds a control character\n"
            "Files: 9, sound: 6, with warnings: 0, faulty: 2, not load files: 1, unreadable: 0, images: 1, files on "
            "images: 2, archives: 3, members: 9\n");
  EXPECT_EQ(run.status, 255);

  // Never over a file that is there; one of the same bytes is left and counted.
  Put("out/pack.zip/games/sound.xex", warned);
  const ProgramResult again = Run({"-batch", "-extract", "out", "pack.zip"});
  // One of the seven files to write differs and is refused. The other six, disk.atr and its two
  // files, inner.zip and its one, and readme.txt, are there with the same bytes and count as
  // already extracted.
  EXPECT_EQ(again.err,
            "Refusing to overwrite the existing file out/pack.zip/games/sound.xex\n"
            "Files: 5, sound: 2, with warnings: 0, faulty: 2, not load files: 1, unreadable: 0, images: 1, files on "
            "images: 2, archives: 2, members: 5, already extracted: 6\n");
  EXPECT_EQ(again.status, 255);
  EXPECT_EQ(dir.Read("out/pack.zip/games/sound.xex"), warned);
}

TEST_F(Archives, AMemberByItsName) {
  Shell("cd loose && zip -q -X inner.zip cut.xex && zip -q -X ../pack.zip hello.xex disk.atr inner.zip");
  // A path names a single file to check, so the archives and the image it passes through get no
  // lines and are counted as 0. A missing member is told apart from a missing archive, whose
  // message is the system's own. Either counts as unreadable and makes the status 255.
  const ProgramResult run = Run({"-batch", "pack.zip!hello.xex", "pack.zip!inner.zip!cut.xex",
                                 "pack.zip!disk.atr!GAME.COM", "pack.zip!missing.xex", "missing.zip!hello.xex"});
  EXPECT_EQ(run.out,
            "pack.zip!hello.xex: Ok!\n"
            "pack.zip!inner.zip!cut.xex: Error:  Truncated file:  missing data in load block (0080 bytes missing)\n"
            "pack.zip!disk.atr!GAME.COM: Ok!\n"
            "pack.zip!missing.xex: unreadable: no such member\n"
            "missing.zip!hello.xex: unreadable: No such file or directory\n");
  // The file on the image is counted as one, and not as a member.
  EXPECT_EQ(run.err, "Files: 5, sound: 2, with warnings: 0, faulty: 1, not load files: 0, unreadable: 2, images: 0, "
                     "files on images: 1, archives: 0, members: 2\n");
  EXPECT_EQ(run.status, 255);
}

TEST_F(Archives, ManualPageNamesEveryFieldAndCode) {
  Shell("cd loose && zip -q -X ../pack.zip hello.xex && zip -q -X -P secret ../pack.zip sound.xex");
  std::vector<std::string> words;
  for (const std::string& object : SplitLines(Run({"-batch", "-json", "pack.zip"}).out)) {
    // The keys of the top level: those before a ":" after a "{" or a "," outside nested objects and arrays.
    int depth = 0;
    for (std::size_t at = 0; at < object.size(); ++at) {
      const char c = object[at];
      if (c == '{' || c == '[') ++depth;
      if (c == '}' || c == ']') --depth;
      // The depth has already been raised for an opening brace, so the object's own brace is seen
      // at depth 1 and those of nested objects at 2 or more. For {"kind": the key runs from index
      // 2 to the quote at 6, giving "kind". Strings are not parsed, so the values here must hold
      // no braces or brackets.
      if (depth == 1 && (c == '{' || c == ',') && at + 1 < object.size() && object[at + 1] == '"') {
        words.push_back(object.substr(at + 2, object.find('"', at + 2) - at - 2));
      }
    }
  }
  // The skipped field belongs to archive objects. Without this check an empty output would leave
  // few words to look for, and the test would pass having proved little.
  ASSERT_TRUE(std::find(words.begin(), words.end(), "skipped") != words.end()) << "no archive read";
  // These appear as values of kind and verdict, which the search for keys does not collect. The
  // fault codes are added from the program's own table, so a new row there fails this test until
  // the manual page names it.
  words.insert(words.end(), {"archive", "not-read"});
  for (const archives::ArchiveFaultRow& row : archives::archiveFaultTable) words.emplace_back(row.word);
  const std::string page = RepositoryText("Tolvane.1");
  for (const std::string& word : words) {
    std::string written;
    // The manual page's source writes a hyphen as "\-". The search covers the whole .B line up to
    // its newline, so "member" is not satisfied by an entry for "members".
    for (const char c : word) written += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(page.find(".B " + written + "\n"), std::string::npos) << word;
  }
}

TEST_F(Archives, AMemberAsTheSourceOfEveryRun) {
  // The single-file runs read a member as they read a loose file: the same
  // report, listing and fingerprint under the member's name; the archive is
  // never written.
  Shell("cd loose && zip -q -X ../pack.zip hello.xex disk.atr");
  for (const std::vector<std::string>& switches :
       {std::vector<std::string>{}, {"-s"}, {"-d"}, {"-xa"}, {"-trace"}, {"-lint"}}) {
    SCOPED_TRACE(testing::PrintToString(switches));
    std::vector<std::string> loose = switches;
    loose.push_back("loose/hello.xex");
    std::vector<std::string> member = switches;
    member.push_back("pack.zip!hello.xex");
    const ProgramResult expected = Run(loose);
    const ProgramResult result = Run(member);
    std::string renamed = expected.out;
    for (std::size_t at = renamed.find("loose/hello.xex"); at != std::string::npos;
         at = renamed.find("loose/hello.xex", at))
      renamed.replace(at, 15, "pack.zip!hello.xex");
    EXPECT_EQ(result.out, renamed);
    // Compared without renaming, so the error output of these runs must not contain the file's
    // name.
    EXPECT_EQ(result.err, expected.err);
    EXPECT_EQ(result.status, expected.status);
  }
  // A file on a disk image in the archive, compared with its loose bytes.
  const ProgramResult compared = Run({"-compare", "pack.zip!disk.atr!GAME.COM", "loose/sound.xex"});
  // GAME.COM was put on the image with the bytes of sound.xex, so the two must load the same even
  // though one is read through an archive and an image.
  EXPECT_EQ(compared.out, "A: pack.zip!disk.atr!GAME.COM\nB: loose/sound.xex\nSame load\n");
  EXPECT_EQ(compared.status, 0);
  const ProgramResult missing = Run({"pack.zip!none.xex"});
  // A single-file run reports a missing member as a failed open, with the reason on a line of its
  // own, and ends with 255 as -batch does for an unreadable file.
  EXPECT_EQ(missing.err, banner + "Unable to open file\n\npack.zip!none.xex: no such member\n");
  EXPECT_EQ(missing.status, 255);
}

}  // namespace
