// -extract as an archivist runs it, over archives that tar and zip make and
// disk images built sector by sector: never through a link that is already
// in the directory, both files of one name on a disk, a second run over the
// same tree, the images and archives inside archives written as well as what
// they hold, and member paths with "." and "..".

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/ArchiveTools.h"
#include "support/DiskImageBuilder.h"
#include "support/ProgramRun.h"

namespace {

// The two programs differ in address, length and bytes, so a file written under the wrong name
// shows up when trees are compared.
const Bytes sound = LoadFileBuilder().Segment(0x2000, {0x60}).Run(0x2000);
const Bytes other = LoadFileBuilder().Segment(0x3000, {0xEA, 0x60}).Run(0x3000);

// Runs the program inside the temporary directory where Put and Shell work, so the tests can name
// archives and output by relative paths, and the messages show them that way.
class Extract : public ArchiveToolsTest {
 protected:
  ProgramResult Run(const std::vector<std::string>& args) const { return RunTolvane(args, dir.path()); }
};

// Members are judged whether or not they can be written: both stay "Ok!" and count as sound, and
// only the messages and status 255 tell of the refusal.
TEST_F(Extract, NeverThroughALinkInTheDirectory) {
  Put("evil/pwned.xex", sound);
  Put("evil/deeper/pwned.xex", sound);
  // The link's target is relative to out/s.tar, so two steps up lead to elsewhere beside out. For
  // the second member the link is not the last directory but one further up, so each part of the
  // path has to be checked.
  Shell("tar -cf s.tar evil/pwned.xex evil/deeper/pwned.xex && mkdir -p out/s.tar elsewhere && "
        "ln -s ../../elsewhere out/s.tar/evil");
  const ProgramResult run = Run({"-batch", "-extract", "out", "s.tar"});
  EXPECT_EQ(run.out, "s.tar: archive: tar, 2 members\ns.tar!evil/pwned.xex: Ok!\ns.tar!evil/deeper/pwned.xex: Ok!\n");
  EXPECT_EQ(run.err,
            "Refusing to write through the link out/s.tar/evil\n"
            "Refusing to write through the link out/s.tar/evil\n"
            "Files: 2, sound: 2, with warnings: 0, faulty: 0, not load files: 0, unreadable: 0, archives: 1, "
            "members: 2\n");
  EXPECT_EQ(run.status, 255);
  // The messages alone would not prove it: this shows that nothing was written before the refusal.
  EXPECT_TRUE(std::filesystem::is_empty(dir.File("elsewhere")));

  // A link where the file itself would go, even one that leads nowhere.
  Shell("rm out/s.tar/evil && mkdir out/s.tar/evil && ln -s ../../../elsewhere/new.xex out/s.tar/evil/pwned.xex");
  const ProgramResult again = Run({"-batch", "-extract", "out", "s.tar"});
  EXPECT_EQ(again.err,
            "Refusing to write through the link out/s.tar/evil/pwned.xex\n"
            "Files: 2, sound: 2, with warnings: 0, faulty: 0, not load files: 0, unreadable: 0, archives: 1, "
            "members: 2\n");
  EXPECT_EQ(again.status, 255);
  EXPECT_FALSE(dir.Exists("elsewhere/new.xex"));
  // The refusal holds for one file only; its neighbour is written in the same run.
  EXPECT_EQ(dir.Read("out/s.tar/evil/deeper/pwned.xex"), sound);
}

// The report gives all three the same name, but on the host the later ones get .2 and .3. The
// third has the bytes of the first and is still written, not taken for one already extracted.
TEST_F(Extract, TwoFilesOfOneNameOnADiskAreBothWritten) {
  Dos2Disk dos(Dos2Disk::Kind::Dos2, 128, 720);
  dos.AddFile("NAME.XEX", sound);
  dos.AddFile("NAME.XEX", other);
  dos.AddFile("NAME.XEX", sound);
  Put("twice.atr", dos.Build().Atr());
  const ProgramResult run = Run({"-batch", "-extract", "out", "twice.atr"});
  EXPECT_EQ(run.out,
            "twice.atr: disk image: ATR, 720 sectors of 128 bytes, Atari DOS 2.0S, 3 files\n"
            "twice.atr!NAME.XEX: Ok!\ntwice.atr!NAME.XEX: Ok!\ntwice.atr!NAME.XEX: Ok!\n");
  EXPECT_EQ(run.err,
            "Files: 3, sound: 3, with warnings: 0, faulty: 0, not load files: 0, unreadable: 0, images: 1, files on "
            "images: 3\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(dir.Tree("out"), (std::map<std::string, Bytes>{{"twice.atr/NAME.XEX", sound},
                                                           {"twice.atr/NAME.XEX.2", other},
                                                           {"twice.atr/NAME.XEX.3", sound}}));
}

// Three runs over one tree: the first writes it, the second finds all of it, the third meets one
// changed file.
TEST_F(Extract, ASecondRunLeavesTheSameFilesAndRefusesOnlyAnother) {
  Dos2Disk dos(Dos2Disk::Kind::Dos2, 128, 720);
  dos.AddFile("GAME.COM", sound);
  dos.AddFile("OTHER.COM", other);
  Put("disk.atr", dos.Build().Atr());
  Put("games/sound.xex", sound);
  Put("games/other.xex", other);
  Shell("zip -q -X -r pack.zip games disk.atr && tar -cf pack.tar games");
  const std::vector<std::string> args = {"-batch", "-extract", "out", "pack.zip", "pack.tar", "disk.atr"};
  const ProgramResult first = Run(args);
  // Each archive and image adds its share: pack.zip four files, two of them on the image inside,
  // pack.tar two and disk.atr two. Members are three in the ZIP and two in the tar, without the
  // entries for the directory games.
  const std::string summary =
      "Files: 8, sound: 8, with warnings: 0, faulty: 0, not load files: 0, unreadable: 0, images: 2, files on "
      "images: 4, archives: 2, members: 5";
  EXPECT_EQ(first.err, summary + "\n");
  EXPECT_EQ(first.status, 0);
  const std::map<std::string, Bytes> tree = dir.Tree("out");
  // Five from pack.zip, since the image inside is written too, two from pack.tar and two from
  // disk.atr.
  EXPECT_EQ(tree.size(), 9u);  // the members, the image in the ZIP and the files on both images
  // Writing the same bytes again would leave an equal tree, so only the time can show that the
  // file was left alone.
  const auto written = std::filesystem::last_write_time(dir.File("out/pack.zip/games/sound.xex"));

  const ProgramResult second = Run(args);
  EXPECT_EQ(second.out, first.out);
  EXPECT_EQ(second.err, summary + ", already extracted: 9\n");
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(dir.Tree("out"), tree);
  EXPECT_EQ(std::filesystem::last_write_time(dir.File("out/pack.zip/games/sound.xex")), written);

  // A file that differs is refused, and the rest still counted.
  Put("out/pack.tar/games/other.xex", sound);
  const ProgramResult third = Run(args);
  EXPECT_EQ(third.err, "Refusing to overwrite the existing file out/pack.tar/games/other.xex\n" + summary +
                           ", already extracted: 8\n");
  EXPECT_EQ(third.status, 255);
  EXPECT_EQ(dir.Read("out/pack.tar/games/other.xex"), sound);
}

// A file and a directory cannot share a name, so what an inner container holds goes to its name
// with ".d" added. The container named on the command line is not copied and needs no such ending.
TEST_F(Extract, ImagesAndArchivesInArchivesAreWrittenBesideWhatTheyHold) {
  Dos2Disk dos(Dos2Disk::Kind::Dos2, 128, 720);
  dos.AddFile("GAME.COM", sound);
  Put("disk.atr", dos.Build().Atr());
  Put("deepest.xex", other);
  // The -k keeps disk.atr, which the next command packs. The file deepest.xex ends up three
  // containers down, in l3.zip, l2.zip and pack.tar.
  Shell("gzip -k disk.atr && zip -q -X inner.zip disk.atr && zip -q -X l3.zip deepest.xex && zip -q -X l2.zip l3.zip "
        "&& tar -cf pack.tar inner.zip disk.atr.gz l2.zip");
  const ProgramResult run = Run({"-batch", "-extract", "out", "pack.tar"});
  EXPECT_EQ(run.status, 0);
  const std::map<std::string, Bytes> expected{
      {"pack.tar/inner.zip", dir.Read("inner.zip")},
      {"pack.tar/inner.zip.d/disk.atr", dir.Read("disk.atr")},
      {"pack.tar/inner.zip.d/disk.atr.d/GAME.COM", sound},
      // A compressed image as it is stored.
      {"pack.tar/disk.atr.gz", dir.Read("disk.atr.gz")},
      {"pack.tar/disk.atr.gz.d/GAME.COM", sound},
      {"pack.tar/l2.zip", dir.Read("l2.zip")},
      {"pack.tar/l2.zip.d/l3.zip", dir.Read("l3.zip")},
      {"pack.tar/l2.zip.d/l3.zip.d/deepest.xex", other},
  };
  // Comparing the whole tree also catches files that should not be there.
  EXPECT_EQ(dir.Tree("out"), expected);
}

// The report shows each path as stored, while the output uses what it resolves to. A path that
// resolves to no file, or to a place above the archive's directory, is refused and its member
// still judged.
TEST_F(Extract, MemberPathsAreWrittenAsTheyResolve) {
  Put("game.xex", sound);
  // The transform replaces the whole name of game.xex, and -P keeps tar from altering such paths.
  // The -c starts the archive and each -r appends one member. In the last path two steps down meet
  // three up, so it ends outside.
  Shell("tar -P --transform='s,^.*$,a/./b/../c.xex,' -cf dots.tar game.xex 2>/dev/null && "
        "tar -P --transform='s,^.*$,.,' -rf dots.tar game.xex 2>/dev/null && "
        "tar -P --transform='s,^.*$,a/b/../../../up.xex,' -rf dots.tar game.xex 2>/dev/null");
  const ProgramResult run = Run({"-batch", "-extract", "out", "dots.tar"});
  EXPECT_EQ(run.out,
            "dots.tar: archive: tar, 3 members\n"
            "dots.tar!a/./b/../c.xex: Ok!\n"
            "dots.tar!.: Ok!\n"
            "dots.tar!a/b/../../../up.xex: Ok!\n");
  EXPECT_EQ(run.err,
            "Refusing to extract dots.tar!.: its path names no file\n"
            "Refusing to extract dots.tar!a/b/../../../up.xex: its path climbs out with ..\n"
            "Files: 3, sound: 3, with warnings: 0, faulty: 0, not load files: 0, unreadable: 0, archives: 1, "
            "members: 3\n");
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(dir.Tree("out"), (std::map<std::string, Bytes>{{"dots.tar/a/c.xex", sound}}));
}

}  // namespace
