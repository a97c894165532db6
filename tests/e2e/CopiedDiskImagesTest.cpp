// -batch over DCM, ATX and PRO images: a file on them gets the line its bytes
// get on the ATR of the same disk; the image lines with their flaws and
// faults; -json's format and codes; IMAGE!PATH in a run of one file; and
// -extract, which writes the files and the image as an ATR beside them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Documents.h"
#include "RunCase.h"
#include "support/AtxWriter.h"
#include "support/DcmWriter.h"
#include "support/DiskImageBuilder.h"
#include "support/ProWriter.h"
#include "support/TempDir.h"

namespace {

using Lines = std::vector<std::string>;

const Bytes rts = {0x60};
// One segment holding a single RTS at 0x2000, which is also the run address, so the load file is
// complete and its program returns at once.
const Bytes sound = LoadFileBuilder().Segment(0x2000, rts).Run(0x2000);
// The block header promises 0x2000 to 0x20FF, 256 bytes, but 128 follow. The missing 0x80 are the
// "0080 bytes missing" of the expected report.
const Bytes truncated = LoadFileBuilder().RawSegment(0x2000, 0x20FF, Bytes(0x80, 0xEA));

// Four segments at 0x3000, 0x4000, 0x5000 and 0x6000, of 2500, 2511, 2522 and 2533 bytes. A
// segment must stay within 0x1000 bytes or it would overlap the next. The size makes the file span
// many sectors, so a test can flaw one in its midst.
Bytes LargeProgram() {
  LoadFileBuilder program;
  for (int part = 0; part < 4; ++part) {
    Bytes code(2500 + part * 11);
    // The cast keeps the low byte, so the pattern repeats after 256 bytes, and part shifts it from
    // segment to segment. A sector read out of order therefore changes the bytes instead of
    // passing unseen.
    for (std::size_t at = 0; at < code.size(); ++at) code[at] = static_cast<uint8_t>(at * 7 + part);
    program.Segment(static_cast<uint16_t>(0x3000 + part * 0x1000), code);
  }
  return program.Run(0x3000);
}

// Keeps the sector numbers that AddFile gave for LARGE.XEX beside the disk, so that a test can
// damage a sector known to belong to that file.
struct Disk {
  DiskBuilder disk;
  std::vector<uint32_t> largeSectors;
};

// A DOS disk of sound, cut and large programs and a text.
Disk DosDisk(uint16_t sectorSize, uint32_t sectors) {
  // The sector count alone picks the kind: 1040 gives Dos25, while 720 gives Dos2 with sectors of
  // 128 or 256 bytes.
  Dos2Disk dos(sectors == 1040 ? Dos2Disk::Kind::Dos25 : Dos2Disk::Kind::Dos2, sectorSize, sectors);
  dos.AddFile("HELLO.XEX", ExampleBytes("hello.xex"));
  dos.AddFile("SOUND.COM", sound);
  dos.AddFile("CUT.COM", truncated);
  const std::vector<uint32_t> large = dos.AddFile("LARGE.XEX", LargeProgram());
  dos.AddFile("README.TXT", TextBytes("10 PRINT \"HELLO\"\n"));
  return {dos.Build(), large};
}

Lines Split(const std::string& text) { return SplitLines(text); }

// The lines of the files on the image, named as on atr.
Lines FileLinesAs(const std::string& out, const std::string& from, const std::string& to) {
  Lines lines = Split(out);
  // Drops the image's own line, which names the format and so differs between images. The output
  // must have at least one line; the caller asserts that before it calls.
  lines.erase(lines.begin());
  for (std::string& line : lines) {
    // A match at position 0 is required, so a line that doesn't begin with from stays as it is and
    // shows up as a difference in the comparison.
    if (line.rfind(from, 0) == 0) line.replace(0, from.size(), to);
  }
  return lines;
}

TEST(CopiedDiskImages, AFileOnThemGetsTheLineItGetsOnTheAtr) {
  const struct {
    const char* name;
    uint16_t sectorSize;
    uint32_t sectors;
    std::string format;
  } cases[] = {
      {"disk.dcm", 128, 720, "DCM"}, {"disk.dcm", 256, 720, "DCM"}, {"disk.dcm", 128, 1040, "DCM"},
      {"disk.atx", 128, 720, "ATX"}, {"disk.atx", 256, 720, "ATX"}, {"disk.atx", 128, 1040, "ATX"},
      {"disk.pro", 128, 720, "PRO"}, {"disk.pro", 128, 1040, "PRO"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format + " " + std::to_string(c.sectors) + " x " + std::to_string(c.sectorSize));
    const Disk disk = DosDisk(c.sectorSize, c.sectors);
    // The writers all take the same DiskBuilder that makes the ATR below, so a difference in the
    // reports can come from the container and not from the disk's content.
    const Bytes image = c.format == "DCM" ? DcmWriter(disk.disk).Single()
                        : c.format == "ATX" ? AtxWriter(disk.disk).Build()
                                            : ProWriter(disk.disk).Build();
    TempDir dir;
    dir.Write("disk.atr", disk.disk.Atr());
    // Known by content: the name says nothing of the format.
    dir.Write("disk.img", image);
    const ProgramResult atr = RunTolvane({"-batch", "-lint", "disk.atr"}, dir.path());
    const ProgramResult other = RunTolvane({"-batch", "-lint", "disk.img"}, dir.path());
    const Lines atrLines = Split(atr.out);
    ASSERT_FALSE(atrLines.empty());
    std::string imageLine = atrLines[0];
    // Swaps the name and format at the front of the ATR's line and keeps the rest. Sector count,
    // sector size, file system, file count and flaws must thus agree word for word.
    imageLine.replace(0, std::string("disk.atr: disk image: ATR").size(), "disk.img: disk image: " + c.format);
    ASSERT_FALSE(Split(other.out).empty());
    EXPECT_EQ(Split(other.out)[0], imageLine);
    // The ATR side is renamed to itself, just to lose its image line as the other side does.
    EXPECT_EQ(FileLinesAs(other.out, "disk.img!", "disk.atr!"), FileLinesAs(atr.out, "disk.atr!", "disk.atr!"));
    // The summary holds counts and no file names, so it can be compared unchanged.
    EXPECT_EQ(other.err, atr.err);
    EXPECT_EQ(other.status, atr.status);
  }
}

TEST(CopiedDiskImages, TheFlawsOfACopyProtectedDiskAndTheFilesThatReadThem) {
  const Disk disk = DosDisk(128, 720);
  AtxWriter writer(disk.disk);
  // Sector 700 gets a second, differing copy, the third sector of LARGE.XEX gets weak bits, and
  // 719 loses its copy. The flaws of 700 and 719 appear on the image line alone; the weak sector
  // is told again on the line of the file that reads it.
  writer.AddCopy(700, Bytes(128, 0xE5)).Weak(disk.largeSectors[2], 40).Remove(719);
  const std::string large = "game.atx!LARGE.XEX";
  // LARGE.XEX reads "Ok!" as a load file yet counts as faulty because of its flawed sector. The
  // summary's two faulty files are CUT.COM and LARGE.XEX, the two sound ones HELLO.XEX and
  // SOUND.COM.
  CheckRun({.args = {"-batch", "game.atx"},
            .inputs = {{"game.atx", writer.Build()}},
            .out = "game.atx: disk image: ATX, 720 sectors of 128 bytes, Atari DOS 2.0S, 5 files [weak-sectors: weak bits in "
                   "sector " + std::to_string(disk.largeSectors[2]) + ", which read back differently each time] "
                   "[duplicate-sectors: copies of sector 700 that differ; the first sound copy is read] "
                   "[missing-sectors: no copy of sector 719 at all; read as zeros]\n"
                   "game.atx!HELLO.XEX: Ok!\n"
                   "game.atx!SOUND.COM: Ok!\n"
                   "game.atx!CUT.COM: Error:  Truncated file:  missing data in load block (0080 bytes missing)\n"
                   "game.atx!LARGE.XEX: [flawed-sector: sector " + std::to_string(disk.largeSectors[2]) +
                   " has weak bits on the image] Ok!\n"
                   "game.atx!README.TXT: not a load file (17 bytes)\n",
            .err = "Files: 5, sound: 2, with warnings: 0, faulty: 2, not load files: 1, unreadable: 0, images: 1, files on "
                   "images: 5\n",
            .status = 2});
}

TEST(CopiedDiskImages, DamageIsToldOnTheImagesLine) {
  const Disk disk = DosDisk(128, 720);
  Bytes dcm = DcmWriter(disk.disk).Single();
  dcm.resize(dcm.size() / 2);
  Bytes pro = ProWriter(disk.disk).Build();
  // Past 16 bytes of header and the 140-byte record of sector 1, this is byte 5 of sector 2's
  // record, its count of phantom copies. Seven exceeds the five that a record can name.
  pro[16 + 140 + 5] = 7;
  // An image that can't be read still counts under images and sets status 2, but it adds no file
  // lines and no files to the summary.
  CheckRun({.args = {"-batch", "cut.dcm", "bad.pro", "short.atx"},
            .inputs = {{"cut.dcm", dcm}, {"bad.pro", pro}, {"short.atx", TextBytes("AT8X")}},
            .out = "cut.dcm: disk image: Error:  the DCM archive ends inside the record of sector 48\n"
                   "bad.pro: disk image: Error:  in the PRO image, sector 2 gives 7 phantom copies, more than the 5 a record "
                   "names\n"
                   "short.atx: disk image: Error:  in the ATX image, the header is cut short at 4 bytes\n",
            .err = "Files: 0, sound: 0, with warnings: 0, faulty: 0, not load files: 0, unreadable: 0, images: 3, files on "
                   "images: 0\n",
            .status = 2});
}

TEST(CopiedDiskImages, JsonGivesTheFormatAndTheCodes) {
  const Disk disk = DosDisk(128, 720);
  TempDir dir;
  dir.Write("game.dcm", DcmWriter(disk.disk).Single());
  dir.Write("game.pro", ProWriter(disk.disk).Status(700, ProWriter::crcError).Build());
  const ProgramResult result = RunTolvane({"-json", "-batch", "game.dcm", "game.pro"}, dir.path());
  const Lines lines = Split(result.out);
  // Two images with one image record and five file records apiece make 12 lines, so the second
  // image's record is at index 6.
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_NE(lines[0].find("\"format\":\"DCM\""), std::string::npos) << lines[0];
  EXPECT_NE(lines[6].find("\"format\":\"PRO\""), std::string::npos) << lines[6];
  EXPECT_NE(lines[6].find("{\"code\":\"damaged-sectors\",\"text\":\"no sound copy of sector 700: each was read with an error "
                          "(CRC, deleted or no data)\"}"),
            std::string::npos)
      << lines[6];
}

TEST(CopiedDiskImages, AFileNamedOnTheImage) {
  const Disk disk = DosDisk(256, 720);
  TempDir dir;
  dir.Write("game.dcm", DcmWriter(disk.disk).Single());
  dir.Write("game.atr", disk.disk.Atr());
  const ProgramResult onDcm = RunTolvane({"game.dcm!LARGE.XEX"}, dir.path());
  const ProgramResult onAtr = RunTolvane({"game.atr!LARGE.XEX"}, dir.path());
  EXPECT_EQ(onDcm.status, 0);
  std::string expected = onAtr.out;
  // The loop ends because the replacement doesn't contain the text searched for. Both names are 9
  // characters long with their exclamation mark.
  for (std::size_t at; (at = expected.find("game.atr!")) != std::string::npos;) expected.replace(at, 9, "game.dcm!");
  EXPECT_EQ(onDcm.out, expected);
}

TEST(CopiedDiskImages, ExtractWritesTheFilesAndTheImageAsAnAtr) {
  const Disk disk = DosDisk(128, 720);
  TempDir dir;
  std::filesystem::create_directories(dir.File("disks"));
  dir.Write("disks/game.pro", ProWriter(disk.disk).Build());
  dir.Write("disks/game.atr", disk.disk.Atr());
  const ProgramResult result = RunTolvane({"-batch", "-extract", "out", "disks/game.pro"}, dir.path());
  EXPECT_EQ(result.status, 2);  // the cut program
  // The extracted ATR must equal, byte for byte, the one built directly from the same disk. It
  // lies in a directory named after the image, under the path given on the command line.
  EXPECT_EQ(dir.Read("out/disks/game.pro/game.atr"), disk.disk.Atr());
  EXPECT_EQ(dir.Read("out/disks/game.pro/LARGE.XEX"), LargeProgram());
  // An ATR is not written again beside its own files; a damaged image gives none.
  const ProgramResult atr = RunTolvane({"-batch", "-extract", "more", "disks/game.atr"}, dir.path());
  EXPECT_FALSE(std::filesystem::exists(dir.File("more/disks/game.atr/game.atr")));
  // Shows that this run did extract files, so the missing game.atr above isn't merely the result
  // of a run that wrote nothing.
  EXPECT_TRUE(std::filesystem::exists(dir.File("more/disks/game.atr/LARGE.XEX")));
  dir.Write("cut.dcm", Bytes{0xFA, 0x81, 0x01, 0x00, 0xC7, 0x01});
  RunTolvane({"-batch", "-extract", "none", "cut.dcm"}, dir.path());
  // Not even the output directory is made when the image yields nothing to write.
  EXPECT_FALSE(std::filesystem::exists(dir.File("none")));
}

// A split set named by its first part: the parts beside it that follow it by
// number are read with it, and each of them is told as such; a missing part
// is named.
TEST(CopiedDiskImages, ASplitSetNamedByItsFirstPart) {
  const Disk disk = DosDisk(128, 720);
  const std::vector<Bytes> parts = DcmWriter(disk.disk).PassSize(4000).Split();
  // The pass size is chosen to give three parts; the file names and the expected lines below
  // depend on that number.
  ASSERT_EQ(parts.size(), 3u);
  TempDir dir;
  dir.Write("disk.atr", disk.disk.Atr());
  for (std::size_t index = 0; index < parts.size(); ++index) dir.Write("game" + std::to_string(index + 1) + ".dcm", parts[index]);
  const ProgramResult atr = RunTolvane({"-batch", "disk.atr"}, dir.path());
  const ProgramResult set = RunTolvane({"-batch", "game1.dcm", "game2.dcm", "game3.dcm"}, dir.path());
  Lines lines = Split(set.out);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 2], "game2.dcm: disk image: DCM, part 2 of a split set, read with its first part");
  EXPECT_EQ(lines.back(), "game3.dcm: disk image: DCM, part 3 of a split set, read with its first part");
  // The lines of parts 2 and 3 come last and have no counterpart in the ATR's output, so they are
  // cut off before the rest is compared.
  lines.resize(lines.size() - 2);
  Lines expected = Split(atr.out);
  for (std::string& line : expected) line.replace(0, std::string("disk.atr").size(), "game1.dcm");
  // Must follow the renaming above, since the offset is measured with the longer name game1.dcm.
  // The 3 characters replaced there are "ATR".
  expected[0].replace(std::string("game1.dcm: disk image: ").size(), 3, "DCM");
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(set.status, atr.status);
  // A file on the set, named on its first part.
  EXPECT_EQ(RunTolvane({"game1.dcm!HELLO.XEX"}, dir.path()).status, 0);
  std::filesystem::remove(dir.File("game3.dcm"));
  // Part 2 is present but not named on the command line, so it is found by its number beside part
  // 1. The name game3.dcm in the error continues the same numbering.
  CheckRun({.args = {"-batch", "game1.dcm"},
            .inputs = {{"game1.dcm", parts[0]}, {"game2.dcm", parts[1]}},
            .out = "game1.dcm: disk image: Error:  the split set stops after 2 parts, before its last pass: part 3 "
                   "(game3.dcm) is missing\n",
            .err = "Files: 0, sound: 0, with warnings: 0, faulty: 0, not load files: 0, unreadable: 0, images: 1, files on "
                   "images: 0\n",
            .status = 2});
}

}  // namespace
