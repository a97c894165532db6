// -batch over disk images: a file on a disk gets the line its bytes get as a
// loose file, in every file system; the lines of images and of the files on
// them, with their faults; names; the summary and the exit statuses; the
// same report for any -jobs; -extract; and IMAGE!PATH as a name.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Documents.h"
#include "RunCase.h"
#include "archive/ArchiveReader.h"
#include "disk/Gzip.h"
#include "support/DiskImageBuilder.h"
#include "support/ExternalTool.h"
#include "support/TempDir.h"

namespace {

using Lines = std::vector<std::string>;

// The one instruction the small samples need: $60 is RTS on the 6502, so a loader that calls the
// code gets control straight back.
const Bytes rts = {0x60};
// One byte at $2000 with a run address, 13 bytes in the file: it fits in a single sector on a
// disk, which the cross-link test relies on.
const Bytes sound = LoadFileBuilder().Segment(0x2000, rts).Run(0x2000);
// A load segment with no run address behind it.
const Bytes warned = LoadFileBuilder().Segment(0x0800, rts);
// The segment header promises $2000-$20FF, 256 bytes, but only 128 follow. The report therefore
// tells of 0080 bytes missing, and a batch that holds this file exits with 2.
const Bytes truncated = LoadFileBuilder().RawSegment(0x2000, 0x20FF, Bytes(0x80, 0xEA));
// 17 bytes with the newline, the size that the expected "not a load file (17 bytes)" lines spell
// out. A change of this text must change those lines too.
const Bytes text = TextBytes("10 PRINT \"HELLO\"\n");

// A program of many sectors: long segments, a repeated header, init calls.
Bytes LargeProgram() {
  // The segments start $1000 apart and the longest has 3035 bytes, less than 4096, so none
  // overlaps the next. Some 18000 bytes fill well over a hundred 128-byte sectors, enough for a
  // test to link into the middle of the chain.
  LoadFileBuilder program;
  for (int part = 0; part < 6; ++part) {
    Bytes code(3000 + part * 7);
    // The pattern shifts by one with each part and repeats only after 256 bytes, so sectors read
    // in a wrong order or from the wrong place change the bytes.
    for (std::size_t at = 0; at < code.size(); ++at) code[at] = static_cast<uint8_t>(at * 13 + part);
    program.Segment(static_cast<uint16_t>(0x3000 + part * 0x1000), code);
    // The second header comes after part 2 and thus stands between two segments, in front of the
    // one at $6000.
    if (part == 2) program.Header();
    // The init call follows the segment at $6000, when the code at $3000 has long been loaded.
    // Loaders therefore call 3000 first and run 3000 at the end, as the cross-link test expects.
    if (part == 3) program.Init(0x3000);
  }
  return program.Run(0x3000);
}

Lines Split(const std::string& text) { return SplitLines(text); }

// The name is both the file name on the disk and the name of the loose copy, so it must be a valid
// 8.3 name for the disk builders.
struct NamedFile {
  std::string name;
  Bytes bytes;
};

// Built anew at each call. The order matters: it is the order on the disk and of the arguments,
// and the tests compare the two reports line by line.
std::vector<NamedFile> LoadFiles() {
  return {{"HELLO.XEX", ExampleBytes("hello.xex")}, {"BROKEN.XEX", ExampleBytes("broken.xex")}, {"SOUND.COM", sound},
          {"WARNED.COM", warned},            {"CUT.COM", truncated},                 {"LARGE.XEX", LargeProgram()},
          {"BASIC.BAS", text}};
}

// TheSameReportForAnyJobs casts 0 to 4 to this type, so a new enumerator needs a new modulus there
// and a place in the list of the first test.
enum class System { Dos2S, Dos2D, Dos25, MyDos, Sparta };

// The files on a disk of the system, in a subdirectory where it has them.
Bytes ImageOf(System system, const std::vector<NamedFile>& files, std::string& prefix) {
  // An output only: whatever the caller had in it is replaced. It stays empty for the systems
  // without a subdirectory here, and the caller puts it between "disk.atr!" and the file name.
  prefix = "";
  if (system == System::Sparta) {
    SpartaDisk sparta(256, 720);
    // Files added from here on belong to SUB until the directory is ended.
    sparta.BeginDirectory("SUB");
    for (const NamedFile& file : files) sparta.AddFile(file.name, file.bytes);
    sparta.EndDirectory();
    prefix = "SUB/";
    return sparta.Build().Atr();
  }
  // Dos2S and Dos2D share one kind and differ only in the sector size chosen below.
  const Dos2Disk::Kind kind = system == System::Dos25 ? Dos2Disk::Kind::Dos25
                              : system == System::MyDos ? Dos2Disk::Kind::MyDos
                                                        : Dos2Disk::Kind::Dos2;
  // Sectors have 256 bytes only for Dos2D, and there are 1040 of them only for Dos25. Dos2S and
  // MyDos both get 720 sectors of 128 bytes.
  Dos2Disk dos(kind, system == System::Dos2D ? 256 : 128, system == System::Dos25 ? 1040 : 720);
  if (system == System::MyDos) {
    dos.BeginDirectory("SUB");
    prefix = "SUB/";
  }
  for (const NamedFile& file : files) dos.AddFile(file.name, file.bytes);
  // The double-density disk takes another boot layout than the rest, so that the reader meets more
  // than one way of storing the first sectors of an image with 256-byte sectors.
  return dos.Build().Atr(system == System::Dos2D ? BootLayout::Physical : BootLayout::Logical);
}

// Changes the line only where it begins with from: rfind with position 0 can match nowhere else.
// "loose/CUT.COM: ..." becomes "disk.atr!SUB/CUT.COM: ...", while a name further inside a line
// stays.
std::string Replaced(std::string line, const std::string& from, const std::string& to) {
  if (line.rfind(from, 0) == 0) line.replace(0, from.size(), to);
  return line;
}

// Checks the same files twice, loose and on an image, and turns the loose report into the one the
// image must give. No verdict is spelled out here, so a change of wording in the program needs no
// change in this test unless it touches the text file's line.
TEST(DiskImages, AFileOnADiskGetsTheLineOfItsBytesInEveryFileSystem) {
  const std::vector<NamedFile> files = LoadFiles();
  for (const System system : {System::Dos2S, System::Dos2D, System::Dos25, System::MyDos, System::Sparta}) {
    SCOPED_TRACE(static_cast<int>(system));
    TempDir dir;
    std::string prefix;
    // ImageOf sets prefix as well, so this must come before the expected names are put together.
    dir.Write("disk.atr", ImageOf(system, files, prefix));
    std::filesystem::create_directories(dir.File("loose"));
    std::vector<std::string> args = {"-batch", "-lint"};
    for (const NamedFile& file : files) {
      dir.Write("loose/" + file.name, file.bytes);
      args.push_back("loose/" + file.name);
    }
    const ProgramResult loose = RunTolvane(args, dir.path());
    const ProgramResult onDisk = RunTolvane({"-batch", "-lint", "disk.atr"}, dir.path());
    Lines expected;
    for (const std::string& line : Split(loose.out)) {
      std::string shown = line;
      // Trying each file on each line does no harm: a line that has been renamed begins with
      // "disk.atr!" and matches no later "loose/" name. The colon keeps a name from matching a
      // longer one.
      for (const NamedFile& file : files) shown = Replaced(shown, "loose/" + file.name + ":", "disk.atr!" + prefix + file.name + ":");
      // A text on a disk is what disks hold.
      if (shown.find("BASIC.BAS: Not an Atari") != std::string::npos) shown = "disk.atr!" + prefix + "BASIC.BAS: not a load file (17 bytes)";
      expected.push_back(shown);
    }
    Lines got = Split(onDisk.out);
    // Erasing from an empty vector is undefined, so a run that printed nothing has to end the test
    // here.
    ASSERT_FALSE(got.empty());
    // One line is enough even with -lint, because an image without findings has no Lint line of
    // its own. Were there one, the comparison below would fail.
    got.erase(got.begin());  // the image's line
    EXPECT_EQ(got, expected);
    // The same counts, and the files on the image besides.
    EXPECT_EQ(onDisk.err, loose.err.substr(0, loose.err.size() - 1) + ", images: 1, files on images: 7\n");
    // The truncated CUT.COM is faulty, on the disk as outside it.
    EXPECT_EQ(onDisk.status, 2);
  }
}

// Covers the wording of an image's line for each container and file system, and for images with
// none. The files are written in another order than they are reported: a directory's entries come
// sorted by name, boot.atr first.
TEST(DiskImages, TheLinesOfImages) {
  TempDir dir;
  Dos2Disk dos2(Dos2Disk::Kind::Dos2, 128, 720);
  dos2.AddFile("GAME.COM", sound);
  dos2.AddFile("README.TXT", text);
  dir.Write("dos.atr", dos2.Build().Atr());
  Dos2Disk dos25(Dos2Disk::Kind::Dos25, 128, 1040);
  dos25.AddFile("GAME.COM", sound);
  dir.Write("dos25.xfd", dos25.Build().Xfd());
  Dos2Disk mydos(Dos2Disk::Kind::MyDos, 256, 1440);
  mydos.AddFile("ONE.COM", sound);
  // 256-byte sectors with yet another boot layout: the count must still come out as 1440 and the
  // file must still be found.
  dir.Write("mydos.atr", mydos.Build().Atr(BootLayout::Sio2pc));
  SpartaDisk sparta(256, 720, 0x11);
  sparta.AddFile("GAME.COM", sound);
  dir.Write("sparta.atr", sparta.Build().Atr());
  DiskBuilder boot(128, 720);
  // A boot header with its words low byte first: flags 0, 3 sectors, load address 00 07 for $0700,
  // init address 14 07 for $0714. With 122 zeros it makes the full 128 bytes of the sector.
  boot.Sector(1) = Join({Bytes{0x00, 0x03, 0x00, 0x07, 0x14, 0x07}, Bytes(122, 0)});
  dir.Write("boot.atr", boot.Atr());
  // A single sector, too small for any file system. Its boot header reads as zeros, and the line
  // must say "1 sector", not "1 sectors".
  dir.Write("empty.atr", DiskBuilder(128, 1).Atr());
  const ProgramResult result = RunTolvane({"-batch", "."}, dir.path());
  EXPECT_EQ(Split(result.out),
            (Lines{"./boot.atr: disk image: ATR, 720 sectors of 128 bytes, no file system recognised (boot: 3 sectors to "
                   "0700, init 0714)",
                   "./dos.atr: disk image: ATR, 720 sectors of 128 bytes, Atari DOS 2.0S, 2 files",
                   "./dos.atr!GAME.COM: Ok!",
                   "./dos.atr!README.TXT: not a load file (17 bytes)",
                   "./dos25.xfd: disk image: XFD, 1040 sectors of 128 bytes, Atari DOS 2.5, 1 file",
                   "./dos25.xfd!GAME.COM: Ok!",
                   "./empty.atr: disk image: ATR, 1 sector of 128 bytes, no file system recognised (boot: 0 sectors to "
                   "0000, init 0000)",
                   "./mydos.atr: disk image: ATR, 1440 sectors of 256 bytes, MyDOS, 1 file",
                   "./mydos.atr!ONE.COM: Ok!",
                   "./sparta.atr: disk image: ATR, 720 sectors of 256 bytes, SpartaDOS 1.x, 1 file",
                   "./sparta.atr!GAME.COM: Ok!"}));
  // A text on a disk is no fault.
  EXPECT_EQ(result.err,
            "Files: 5, sound: 4, with warnings: 0, faulty: 0, not load files: 1, unreadable: 0, images: 6, files on "
            "images: 5\n");
  EXPECT_EQ(result.status, 0);
}

// The loader lines of -lint for a program that loads over DUP, as these do.
// does: what each loader calls and starts.
std::string OverDupLoaders(const std::string& name, const std::string& does = "runs 2000") {
  return name + ": Loader:  dos2: runs: loads over DUP at $1540-$3306, as most DOS 2 programs do: DOS reloads DUP when "
                "the user returns to it (" + does + ")\n" +
         name + ": Loader:  atari800: runs (" + does + ")\n" + name + ": Loader:  altirra: runs (" + does + ")\n";
}

// Mixes images that fail in different ways with loose files, to show that one bad image stops
// nothing after it. The three that cannot be read still count under "images: 4" and not as
// unreadable files.
TEST(DiskImages, ImagesThatCannotBeReadAndFaultsOfTheImage) {
  Dos2Disk dos(Dos2Disk::Kind::Dos2, 128, 720);
  dos.AddFile("GAME.COM", sound);
  Bytes cut = dos.Build().Atr();
  // 720 sectors of 128 bytes are 92160 bytes, so 92132 remain behind the 16-byte ATR header. That
  // is 719 whole sectors, 92032 bytes, and 100 bytes of the last one, the numbers in the expected
  // lines.
  cut.resize(cut.size() - 28);
  // "AT8X and more" has 13 bytes, too few for an ATX header. An XFD has no header, so its size
  // alone must tell the sectors, and 1000 is no multiple of 128.
  CheckRun({.args = {"-batch", "-lint", "cut.atr", "game.atx", "bad.xfd", "sizes.atr", "game.xex", "notes.txt"},
            .inputs = {{"cut.atr", cut},
                       {"game.atx", TextBytes("AT8X and more")},
                       {"bad.xfd", Bytes(1000, 0)},
                       {"sizes.atr", Join({AtrHeader(128, 100), Bytes(128, 0)})},
                       {"game.xex", sound},
                       {"notes.txt", text}},
            .out = "cut.atr: disk image: ATR, 719 sectors of 128 bytes, Atari DOS 2.0S, 1 file [partial-sector: the "
                   "image ends 100 bytes into sector 720, which is left out] (1 warning)\n"
                   "cut.atr: Lint :  header-size: the header gives 92160 bytes of sectors, the image holds 92132\n"
                   "cut.atr!GAME.COM: Ok!\n" +
                   OverDupLoaders("cut.atr!GAME.COM") +
                   "game.atx: disk image: Error:  in the ATX image, the header is cut short at 13 bytes\n"
                   "bad.xfd: disk image: Error:  1000 bytes are neither up to 1040 sectors of 128 bytes nor 720 or "
                   "more of 256\n"
                   "sizes.atr: disk image: Error:  the ATR header gives a sector size of 100, not 128, 256 or 512\n"
                   "game.xex: Ok!\n" +
                   OverDupLoaders("game.xex") +
                   "notes.txt: Not an Atari 8-bit binary load format file\n",
            .err = "Files: 3, sound: 2, with warnings: 0, faulty: 0, not load files: 1, unreadable: 0, images: 4, "
                   "files on images: 1\n",
            .status = 2});
  // An image's warnings alone change no exit status.
  Bytes longer = dos.Build().Atr();
  // One sector more than the header gives. The disk was built as DOS 2, but with 721 sectors its
  // line names MyDOS.
  longer.insert(longer.end(), 128, 0);
  // Without -lint the warning is only counted in the image's line, not spelled out.
  CheckRun({.args = {"-batch", "long.atr"},
            .inputs = {{"long.atr", longer}},
            .out = "long.atr: disk image: ATR, 721 sectors of 128 bytes, MyDOS, 1 file (1 warning)\n"
                   "long.atr!GAME.COM: Ok!\n",
            .err = "Files: 1, sound: 1, with warnings: 0, faulty: 0, not load files: 0, unreadable: 0, images: 1, "
                   "files on images: 1\n",
            .status = 0});
}

TEST(DiskImages, FaultsOfTheSectorsInBracketsBeforeTheVerdict) {
  Dos2Disk dos(Dos2Disk::Kind::MyDos, 128, 720);
  // AddFile returns the sectors of the file in chain order, so a[10] is the eleventh sector of
  // A.COM.
  const std::vector<uint32_t> a = dos.AddFile("A.COM", LargeProgram());
  dos.BeginDirectory("SUB");
  const std::vector<uint32_t> b = dos.AddFile("B.COM", sound);
  // The last argument replaces the normal status byte of the entry with one that marks the file as
  // open.
  dos.AddFile("OPEN.COM", sound, 0x43);
  dos.EndDirectory();
  // An entry of a directory that starts at sector 361, where the main directory itself starts. A
  // reader that followed it without noting the sectors it had used would never come to an end.
  dos.AddEntry("LOOP", 0x10, 8, 361);
  DiskBuilder disk = dos.Build();
  // B.COM's one sector goes on past its count into the middle of A.COM,
  // which keeps it: only B.COM is told.
  disk.Sector(b[0])[125] = static_cast<uint8_t>(a[10] >> 8);
  // The link is split over two bytes, the high bits in byte 125 and the low eight in byte 126:
  // sector 300, $012C, would be stored as 1 and $2C.
  disk.Sector(b[0])[126] = static_cast<uint8_t>(a[10]);
  // The bitmap starts at byte 10 with sector 0 in the top bit, and a set bit means free. Sector 4
  // is thus $80 >> 4, or $08. A.COM uses it, so the VTOC contradicts the files.
  disk.Sector(360)[10] |= 0x08;  // sector 4 marked free
  // Where A.COM lies is up to the builder, so the number is taken from there and not written out.
  const std::string crossed = std::to_string(a[10]);
  CheckRun({.args = {"-batch", "-lint", "d.atr"},
            .inputs = {{"d.atr", disk.Atr()}},
            .out = "d.atr: disk image: ATR, 720 sectors of 128 bytes, MyDOS, 3 files [loop: the directory LOOP leads "
                   "back to sector 361, which it used before] (1 warning)\n"
                   "d.atr: Lint :  bitmap: the VTOC marks free 1 sector that files use\n"
                   "d.atr!A.COM: Ok!\n" +
                   OverDupLoaders("d.atr!A.COM", "calls 3000, then runs 3000") + "d.atr!SUB/B.COM: [cross-link: sector " + crossed +
                   " is also used by A.COM] Ok!\n" + OverDupLoaders("d.atr!SUB/B.COM") +
                   "d.atr!SUB/OPEN.COM: [open-file: the directory marks the file open for write] Ok!\n" +
                   OverDupLoaders("d.atr!SUB/OPEN.COM"),
            .err = "Files: 3, sound: 1, with warnings: 0, faulty: 2, not load files: 0, unreadable: 0, images: 1, "
                   "files on images: 3\n",
            .status = 2});
}

// Names must stay unambiguous in IMAGE!PATH, where "!" and "/" separate and "%" opens an escape.
// Bytes that would confuse this are shown as % and two hex digits.
TEST(DiskImages, NamesTwoLevelsDeepAndWithOddBytes) {
  Dos2Disk dos(Dos2Disk::Kind::MyDos, 128, 720);
  dos.BeginDirectory("UTILS");
  dos.BeginDirectory("SUB");
  dos.AddFile("DEEP.COM", sound);
  dos.EndDirectory();
  dos.EndDirectory();
  // The raw 11 bytes of a directory entry, eight for the name and three for the extension. The
  // padding blanks vanish and a dot is put in: "GO!", $C1, "/", "%", two blanks and "COM" give
  // GO%21%C1%2F%25.COM.
  dos.AddFile(Join({TextBytes("GO!"), Bytes{0xC1, '/', '%', ' ', ' ', 'C', 'O', 'M'}}), sound);
  // Two dots and nine blanks. Shown plainly the name would read as the parent directory, so the
  // dots are escaped; an empty extension adds no dot.
  dos.AddFile(TextBytes("..         "), sound);
  CheckRun({.args = {"-batch", "odd disk.atr"},
            .inputs = {{"odd disk.atr", dos.Build().Atr()}},
            .out = "odd disk.atr: disk image: ATR, 720 sectors of 128 bytes, MyDOS, 3 files\n"
                   "odd disk.atr!UTILS/SUB/DEEP.COM: Ok!\n"
                   "odd disk.atr!GO%21%C1%2F%25.COM: Ok!\n"
                   "odd disk.atr!%2E%2E: Ok!\n",
            .err = "Files: 3, sound: 3, with warnings: 0, faulty: 0, not load files: 0, unreadable: 0, images: 1, "
                   "files on images: 3\n"});
}

// The expected report depends on the build: with an archive reader the gzip layer is told in
// brackets and damaged data makes a faulty file, without one it makes an image that cannot be
// read.
TEST(DiskImages, PackedImages) {
  // Unpacking an empty stream is a probe: Missing can only come from a build without zlib. Under
  // CI this must fail, since a skipped test could go unnoticed there.
  if (disk::Gunzip(Gzip(Bytes{}), 1).result == disk::Unpacked::Result::Missing) {
    if (UnderCi()) FAIL() << "built without zlib (Debian: zlib1g-dev)";
    GTEST_SKIP() << "built without zlib (Debian: zlib1g-dev); test skipped";
  }
  Dos2Disk dos(Dos2Disk::Kind::Dos2, 256, 720);
  dos.AddFile("GAME.COM", sound);
  const DiskBuilder disk = dos.Build();
  Bytes damaged = Gzip(disk.Atr());
  // Leaves the gzip header whole but ends the data early, so the file is recognised and fails only
  // while it is unpacked.
  damaged.resize(100);
  // A build that reads archives unpacks them as it unpacks every compressed
  // file, whatever the name (ArchivesTest has the rest).
  if (archives::Available()) {
    CheckRun({.args = {"-batch", "a.atr.gz", "b.xfd.gz", "c.atz"},
              .inputs = {{"a.atr.gz", Gzip(disk.Atr())}, {"b.xfd.gz", Gzip(disk.Xfd())}, {"c.atz", damaged}},
              .out = "a.atr.gz: disk image: ATR (gzip), 720 sectors of 256 bytes, Atari DOS 2.0D, 1 file\n"
                     "a.atr.gz!GAME.COM: Ok!\n"
                     "b.xfd.gz: disk image: XFD (gzip), 720 sectors of 256 bytes, Atari DOS 2.0D, 1 file\n"
                     "b.xfd.gz!GAME.COM: Ok!\n"
                     "c.atz: [damaged: the data ends early]\n",
              .err = "Files: 3, sound: 2, with warnings: 0, faulty: 1, not load files: 0, unreadable: 0, images: 2, "
                     "files on images: 2\n",
              .status = 2});
    return;
  }
  // Here c.atz counts among the images, 3 instead of 2, and no longer among the files, 2 instead
  // of 3.
  CheckRun({.args = {"-batch", "a.atr.gz", "b.xfd.gz", "c.atz"},
            .inputs = {{"a.atr.gz", Gzip(disk.Atr())}, {"b.xfd.gz", Gzip(disk.Xfd())}, {"c.atz", damaged}},
            .out = "a.atr.gz: disk image: ATR.gz, 720 sectors of 256 bytes, Atari DOS 2.0D, 1 file\n"
                   "a.atr.gz!GAME.COM: Ok!\n"
                   "b.xfd.gz: disk image: XFD.gz, 720 sectors of 256 bytes, Atari DOS 2.0D, 1 file\n"
                   "b.xfd.gz!GAME.COM: Ok!\n"
                   "c.atz: disk image: Error:  the gzip data cannot be unpacked: the data ends early\n",
            .err = "Files: 2, sound: 2, with warnings: 0, faulty: 0, not load files: 0, unreadable: 0, images: 3, "
                   "files on images: 2\n",
            .status = 2});
}

// Many images and loose files, in one order whatever the number of threads.
TEST(DiskImages, TheSameReportForAnyJobs) {
  TempDir dir;
  const std::vector<NamedFile> files = LoadFiles();
  for (int index = 0; index < 40; ++index) {
    std::string prefix;
    // Drops up to two files at the front and one at the end, so at least four of the seven remain.
    // Neighbouring images differ in content and in the work they cost, which lets threads finish
    // out of order.
    std::vector<NamedFile> some(files.begin() + index % 3, files.end() - index % 2);
    // The moduli 2, 3 and 5 share no factor, so each combination of files and system turns up
    // within the first 30 images.
    const System system = static_cast<System>(index % 5);
    const std::string number = std::to_string(index);
    dir.Write("d" + number + ".atr", ImageOf(system, some, prefix));
    dir.Write("f" + number + ".xex", files[static_cast<std::size_t>(index) % files.size()].bytes);
  }
  // -json in a build that has it.
  const bool json = RunTolvane({"-json", "f0.xex"}, dir.path()).status != 1;
  for (const char* mode : {"-lint", "-json"}) {
    SCOPED_TRACE(mode);
    if (std::string(mode) == "-json" && !json) continue;
    // The run with one job is the reference; its own lines are not checked here, only that the
    // others equal it.
    const ProgramResult one = RunTolvane({"-batch", mode, "-jobs", "1", "."}, dir.path());
    EXPECT_EQ(one.status, 2);
    for (const char* jobs : {"2", "8"}) {
      const ProgramResult many = RunTolvane({"-batch", mode, "-jobs", jobs, "."}, dir.path());
      EXPECT_EQ(many.out, one.out);
      EXPECT_EQ(many.err, one.err);
      EXPECT_EQ(many.status, one.status);
    }
  }
}

// Files go to the directory, then the image's path, then the path on the disk. The runs build on
// each other: the second needs the tree of the first, with one file changed in between.
TEST(DiskImages, ExtractWritesEveryFileAndNeverOverOne) {
  TempDir dir;
  Dos2Disk dos(Dos2Disk::Kind::MyDos, 128, 720);
  dos.AddFile("GAME.COM", sound);
  dos.BeginDirectory("UTILS");
  dos.AddFile("README.TXT", text);
  dos.EndDirectory();
  std::filesystem::create_directories(dir.File("sub"));
  dir.Write("sub/games.atr", dos.Build().Atr());
  dir.Write("loose.xex", truncated);
  // The same image under two names, so that both trees are written in one run. A leading "./" is
  // dropped, while ".." becomes a directory called %2E%2E, which keeps the output below out/files.
  const std::vector<std::string> args = {"-batch", "-extract", "out/files", "sub/games.atr", "loose.xex", "./sub/../sub/games.atr"};
  const ProgramResult first = RunTolvane(args, dir.path());
  EXPECT_EQ(first.status, 2);  // the loose file is faulty
  EXPECT_EQ(dir.Read("out/files/sub/games.atr/GAME.COM"), sound);
  EXPECT_EQ(dir.Read("out/files/sub/games.atr/UTILS/README.TXT"), text);
  EXPECT_EQ(dir.Read("out/files/sub/%2E%2E/sub/games.atr/GAME.COM"), sound);
  // Only what comes out of an image is written, not a loose file.
  EXPECT_FALSE(dir.Exists("out/files/loose.xex"));

  // A second run finds every file there, and writes none over: the one of
  // the same bytes is left and counted, the other refused.
  dir.Write("out/files/sub/games.atr/GAME.COM", text);
  const ProgramResult second = RunTolvane({"-batch", "-extract", "out/files/", "sub/games.atr"}, dir.path());
  // The image was the first argument of the first run, so its lines are the beginning of that
  // report. What happens while writing changes no verdict.
  EXPECT_EQ(second.out, first.out.substr(0, second.out.size()));
  EXPECT_EQ(second.err,
            "Refusing to overwrite the existing file out/files/sub/games.atr/GAME.COM\n"
            "Files: 2, sound: 1, with warnings: 0, faulty: 0, not load files: 1, unreadable: 0, images: 1, files on "
            "images: 2, already extracted: 1\n");
  // A refused file outranks the verdicts, which alone would give 0.
  EXPECT_EQ(second.status, 255);
  EXPECT_EQ(dir.Read("out/files/sub/games.atr/GAME.COM"), text);

  // A directory that cannot be made.
  dir.WriteText("plain", "a file");
  const ProgramResult blocked = RunTolvane({"-batch", "-extract", "plain", "sub/games.atr"}, dir.path());
  EXPECT_EQ(Split(blocked.err), (Lines{"Unable to write file plain/sub/games.atr/GAME.COM: Not a directory",
                                       "Unable to write file plain/sub/games.atr/UTILS/README.TXT: Not a directory",
                                       "Files: 2, sound: 1, with warnings: 0, faulty: 0, not load files: 1, "
                                       "unreadable: 0, images: 1, files on images: 2"}));
  EXPECT_EQ(blocked.status, 255);

  CheckRun({.args = {"-extract", "out", "in.xex"},
            .inputs = {{"in.xex", sound}},
            .out = "-extract works only with -batch or -json\n",
            .status = 1});
}

// A name with "!" asks for one file, so the image gets no line and "images" stays 0. Only the two
// files that were found count as files on images, and an unreadable name gives 255 even beside a
// faulty file, which alone gives 2.
TEST(DiskImages, AFileOnAnImageByItsName) {
  Dos2Disk dos(Dos2Disk::Kind::Dos2, 128, 720);
  dos.AddFile("GAME.COM", sound);
  dos.AddFile("CUT.COM", truncated);
  CheckRun({.args = {"-batch", "games.atr!GAME.COM", "games.atr!CUT.COM", "games.atr!NONE.COM", "none.atr!GAME.COM"},
            .inputs = {{"games.atr", dos.Build().Atr()}},
            .out = "games.atr!GAME.COM: Ok!\n"
                   "games.atr!CUT.COM: Error:  Truncated file:  missing data in load block (0080 bytes missing)\n"
                   "games.atr!NONE.COM: unreadable: no such file on the disk\n"
                   "none.atr!GAME.COM: unreadable: No such file or directory\n",
            .err = "Files: 4, sound: 1, with warnings: 0, faulty: 1, not load files: 0, unreadable: 2, images: 0, "
                   "files on images: 2\n",
            .status = 255});
}

TEST(DiskImages, AFileOnAnImageAsTheSource) {
  // Every run that names a source reads the file off the image as if it were
  // a file of its own; the image itself is never written.
  const Bytes hello = ExampleBytes("hello.xex");
  Dos2Disk dos(Dos2Disk::Kind::Dos2, 128, 720);
  dos.AddFile("HELLO.COM", hello);
  dos.AddFile("README.TXT", text);
  const Bytes image = dos.Build().Atr();
  // The empty list is the plain run without a switch. It spells out its type because the bare
  // braces after it give the compiler nothing to deduce one from.
  for (const std::vector<std::string>& switches :
       {std::vector<std::string>{}, {"-s"}, {"-d"}, {"-xa"}, {"-xasm"}, {"-trace"}, {"-lint"}}) {
    SCOPED_TRACE(testing::PrintToString(switches));
    TempDir dir;
    dir.Write("hello.xex", hello);
    dir.Write("games.atr", image);
    std::vector<std::string> loose = switches;
    loose.push_back("hello.xex");
    std::vector<std::string> onDisk = switches;
    onDisk.push_back("games.atr!HELLO.COM");
    const ProgramResult expected = RunTolvane(loose, dir.path());
    const ProgramResult result = RunTolvane(onDisk, dir.path());
    std::string renamed = expected.out;
    // The 9 is the length of "hello.xex". The search can resume at the same place, as the new name
    // has HELLO in capitals and never matches again.
    for (std::size_t at = renamed.find("hello.xex"); at != std::string::npos; at = renamed.find("hello.xex", at))
      renamed.replace(at, 9, "games.atr!HELLO.COM");
    EXPECT_EQ(result.out, renamed);
    EXPECT_EQ(result.err, expected.err);
    EXPECT_EQ(result.status, expected.status);
  }
  // A repaired copy, the block files and a comparison with the loose file.
  CheckRun({.args = {"-s", "games.atr!HELLO.COM", "out.xex"},
            .inputs = {{"games.atr", image}},
            .out = "games.atr!HELLO.COM: Ok!\n",
            .err = banner,
            .created = {{"out.xex", hello}}});
  CheckRun({.args = {"-compare", "games.atr!HELLO.COM", "hello.xex"},
            .inputs = {{"games.atr", image}, {"hello.xex", hello}},
            .out = "A: games.atr!HELLO.COM\nB: hello.xex\nSame load\n",
            .err = banner});
  // What is not there, and what is no load file.
  CheckRun({.args = {"games.atr!NONE.COM"},
            .inputs = {{"games.atr", image}},
            .err = banner + "Unable to open file\n\ngames.atr!NONE.COM: no such file on the disk\n",
            .status = 255});
  // The image as a whole is no load file. The hint on the error output names the command that
  // looks inside it.
  CheckRun({.args = {"-d", "games.atr"},
            .inputs = {{"games.atr", image}},
            .out = "games.atr: Not an Atari 8-bit binary load format file\n",
            .err = banner + "games.atr is a disk image: \"Tolvane -batch games.atr\" checks the files on it\n",
            .status = 255});
  // No hint here: the source is a text, not an image.
  CheckRun({.args = {"games.atr!README.TXT"},
            .inputs = {{"games.atr", image}},
            .out = "games.atr!README.TXT: Not an Atari 8-bit binary load format file\n",
            .err = banner,
            .status = 255});
}

}  // namespace
