// -batch, -json and -extract over damaged disk images: an image cut short,
// an ATR header with the wrong sector size, a SpartaDOS root directory beyond
// the disk and two files that reach one sector. Each image's line names its
// file system and its fault, each file with a fault of its sectors is faulty
// in the summary and the JSON record, and -extract writes what the
// independent lsatr extracts of the files that are whole.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Documents.h"
#include "RunCase.h"
#include "support/DiskImageBuilder.h"
#include "support/ExternalTool.h"
#include "support/TempDir.h"

namespace {

using Lines = std::vector<std::string>;
using Kind = Dos2Disk::Kind;

const Bytes rts = {0x60};
const Bytes sound = LoadFileBuilder().Segment(0x2000, rts).Run(0x2000);

// A load file of about size bytes, different for each seed.
Bytes Program(std::size_t size, uint8_t seed) {
  Bytes code(size - 12);
  for (std::size_t at = 0; at < code.size(); ++at) code[at] = static_cast<uint8_t>(at * 7 + seed);
  return LoadFileBuilder().Segment(0x3000, code).Run(0x3000);
}

void PutWord(Bytes& bytes, std::size_t at, uint32_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// DOS 2.0S with eight programs in its first sectors and BIG.DAT, which runs
// past sector 700, as an ATR image of its first 700 sectors whose header
// gives the whole disk's.
Bytes CutDisk() {
  Dos2Disk dos(Kind::Dos2, 128, 720);
  for (uint8_t index = 0; index < 8; ++index) dos.AddFile("FILE" + std::to_string(index) + ".XEX", Program(2000, index));
  dos.AddFile("BIG.DAT", Bytes(570 * 125, 0x55));
  const Bytes whole = dos.Build().Atr();
  return Bytes(whole.begin(), whole.begin() + 16 + 700 * 128);
}

// DOS 2.0S, whose ATR header says 256-byte sectors.
Bytes WrongHeader(bool right) {
  Dos2Disk dos(Kind::Dos2, 128, 720);
  dos.AddFile("GAME.XEX", Program(3000, 1));
  dos.AddFile("README.TXT", TextBytes("A GAME\x9B"));
  const Bytes data = dos.Build().SectorData();
  return Join({AtrHeader(static_cast<uint32_t>(data.size()), right ? 128 : 256), data});
}

Bytes SpartaRootBeyond() {
  SpartaDisk sparta(128, 720);
  sparta.AddFile("GAME.XEX", sound);
  DiskBuilder disk = sparta.Build();
  PutWord(disk.Sector(1), 9, 5000);
  disk.Sector(1)[31] = 0x80;
  return disk.Atr();
}

// MyDOS with 16-bit links, where no file number stops a chain: A.XEX's second
// sector links on into the first of B.XEX.
Bytes CrossedDisk() {
  Dos2Disk dos(Kind::MyDos, 256, 1440);
  const std::vector<uint32_t> a = dos.AddFile("A.XEX", Program(2000, 1), 0x46);
  const std::vector<uint32_t> b = dos.AddFile("B.XEX", Program(11780, 2), 0x46);
  DiskBuilder disk = dos.Build();
  disk.Sector(360)[0] = 3;  // as lsatr knows MyDOS on a disk of more than 1023 sectors
  Bytes& second = disk.Sector(a[1]);
  second[253] = static_cast<uint8_t>(b[0] >> 8);
  second[254] = static_cast<uint8_t>(b[0]);
  return disk.Atr();
}

TEST(DamagedImages, EachImageNamesItsFileSystemAndItsFault) {
  CheckRun({.args = {"-batch", "cut.atr", "header.atr", "sparta.atr", "crossed.atr"},
            .inputs = {{"cut.atr", CutDisk()},
                       {"header.atr", WrongHeader(false)},
                       {"sparta.atr", SpartaRootBeyond()},
                       {"crossed.atr", CrossedDisk()}},
            .out = "cut.atr: disk image: ATR, 700 sectors of 128 bytes, Atari DOS 2.0S, 9 files [short-image: the image "
                   "ends after sector 700, short of the 720 sectors that the ATR header gives]\n"
                   "cut.atr!FILE0.XEX: Ok!\n"
                   "cut.atr!FILE1.XEX: Ok!\n"
                   "cut.atr!FILE2.XEX: Ok!\n"
                   "cut.atr!FILE3.XEX: Ok!\n"
                   "cut.atr!FILE4.XEX: Ok!\n"
                   "cut.atr!FILE5.XEX: Ok!\n"
                   "cut.atr!FILE6.XEX: Ok!\n"
                   "cut.atr!FILE7.XEX: Ok!\n"
                   "cut.atr!BIG.DAT: [cut-off: sector 700 names sector 701, which the disk has but the image, cut "
                   "short after sector 700, does not hold] not a load file (70000 bytes)\n"
                   "header.atr: disk image: ATR, 720 sectors of 128 bytes, Atari DOS 2.0S, 2 files [header-sector-size: "
                   "the ATR header gives sectors of 256 bytes, the file system on it is laid out in sectors of 128, as "
                   "it is read]\n"
                   "header.atr!GAME.XEX: Ok!\n"
                   "header.atr!README.TXT: not a load file (7 bytes)\n"
                   "sparta.atr: disk image: ATR, 720 sectors of 128 bytes, SpartaDOS 2.x, 0 files [bad-link: the root "
                   "directory: the boot sector names sector 5000, which a disk of 720 sectors does not have]\n"
                   "crossed.atr: disk image: ATR, 1440 sectors of 256 bytes, MyDOS, 2 files\n"
                   "crossed.atr!A.XEX: [cross-link: sector 12 is also used by B.XEX] Error:  Truncated file:  missing "
                   "data in load block (05D0 bytes missing)\n"
                   "crossed.atr!B.XEX: Ok!\n",
            .err = "Files: 13, sound: 10, with warnings: 0, faulty: 2, not load files: 1, unreadable: 0, images: 4, "
                   "files on images: 13\n",
            .status = 2});
}

// A fault of a file's sectors makes it faulty in its record, as in the
// summary, whatever its bytes; the file it ran into is sound.
TEST(DamagedImages, AFileWithADiskFaultIsFaultyInItsRecord) {
  const ProgramResult probe = RunOnFile(sound, {"-json"});
  if (probe.status == 1) {
    if (UnderCi()) FAIL() << "built without the JSON report";
    GTEST_SKIP() << "built without the JSON report; test skipped";
  }
  Dos2Disk dos(Kind::MyDos, 256, 1440);
  const std::vector<uint32_t> a = dos.AddFile("A.XEX", sound, 0x46);
  const std::vector<uint32_t> b = dos.AddFile("B.XEX", sound, 0x46);
  DiskBuilder disk = dos.Build();
  // A.XEX's one sector goes on into B.XEX's, past its count: A.XEX's bytes
  // are whole, its sectors are not.
  disk.Sector(a[0])[253] = static_cast<uint8_t>(b[0] >> 8);
  disk.Sector(a[0])[254] = static_cast<uint8_t>(b[0]);
  TempDir dir;
  dir.Write("d.atr", disk.Atr());
  const ProgramResult result = RunTolvane({"-json", "-batch", "d.atr"}, dir.path());
  std::vector<std::string> verdicts;
  std::vector<std::string> faults;
  for (const std::string& line : SplitLines(result.out)) {
    const nlohmann::json record = nlohmann::json::parse(line);
    if (record["kind"] != "file") continue;
    verdicts.push_back(record["path"].get<std::string>() + " " + record["verdict"].get<std::string>());
    for (const nlohmann::json& fault : record["faults"]) faults.push_back(fault["code"].get<std::string>());
  }
  EXPECT_EQ(verdicts, (Lines{"A.XEX faulty", "B.XEX sound"}));
  EXPECT_EQ(faults, Lines{"cross-link"});
  EXPECT_EQ(result.err,
            "Files: 2, sound: 1, with warnings: 0, faulty: 1, not load files: 0, unreadable: 0, images: 1, files on "
            "images: 2\n");
  EXPECT_EQ(result.status, 2);
}

// What -extract writes of each whole file is what lsatr extracts; of the
// disk whose header is wrong, what lsatr extracts once the header is right.
TEST(DamagedImages, ExtractWritesWhatLsatrExtractsOfTheWholeFiles) {
  if (auto missing = MissingTool("lsatr")) {
    if (UnderCi()) FAIL() << *missing;
    GTEST_SKIP() << *missing;
  }
  struct ExtractCase {
    const char* image;
    Bytes bytes;
    Bytes forLsatr;
    Lines whole;  // the files to compare
  };
  const ExtractCase cases[] = {
      {"cut.atr", CutDisk(), CutDisk(),
       {"FILE0.XEX", "FILE1.XEX", "FILE2.XEX", "FILE3.XEX", "FILE4.XEX", "FILE5.XEX", "FILE6.XEX", "FILE7.XEX"}},
      {"header.atr", WrongHeader(false), WrongHeader(true), {"GAME.XEX", "README.TXT"}},
      {"crossed.atr", CrossedDisk(), CrossedDisk(), {"B.XEX"}},
  };
  for (const ExtractCase& c : cases) {
    SCOPED_TRACE(c.image);
    TempDir dir;
    dir.Write(c.image, c.bytes);
    dir.Write(std::string("lsatr-") + c.image, c.forLsatr);
    const ProgramResult result = RunTolvane({"-batch", "-extract", "out", c.image}, dir.path());
    EXPECT_EQ(result.status, 2);
    const CommandResult lsatr = RunCommand(std::string("lsatr -X lsatr lsatr-") + c.image, dir.path());
    ASSERT_EQ(lsatr.status, 0) << lsatr.output;
    for (const std::string& name : c.whole) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(dir.Exists("lsatr/" + name)) << lsatr.output;
      EXPECT_EQ(dir.Read(std::string("out/") + c.image + "/" + name), dir.Read("lsatr/" + name));
    }
  }
  // B.XEX is all 11,780 bytes, whose first sector A.XEX ran into.
  TempDir dir;
  dir.Write("crossed.atr", CrossedDisk());
  RunTolvane({"-batch", "-extract", "out", "crossed.atr"}, dir.path());
  EXPECT_EQ(dir.Read("out/crossed.atr/B.XEX"), Program(11780, 2));
}

}  // namespace
