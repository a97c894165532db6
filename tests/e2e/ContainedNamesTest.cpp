// Names of what lies inside archives, as the collection report writes them:
// a disk image or an archive named as a member is reported as the walk of its
// archive reports it, with what it holds; a file on an image in an archive
// gets the walk's record; -extract writes the file named; a single-file run
// over an archive hints at -batch as it does over a disk image.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Documents.h"
#include "support/ArchiveTools.h"
#include "support/DiskImageBuilder.h"
#include "support/ProgramRun.h"

namespace {

using Lines = std::vector<std::string>;

const Bytes sound = LoadFileBuilder().Segment(0x2000, {0x60}).Run(0x2000);
const Bytes truncated = LoadFileBuilder().RawSegment(0x2000, 0x20FF, Bytes(0x80, 0xEA));

// Every line with from in it written with to instead.
Lines Renamed(Lines lines, const std::string& from, const std::string& to) {
  for (std::string& line : lines) {
    for (std::size_t at = line.find(from); at != std::string::npos; at = line.find(from, at + to.size())) {
      line.replace(at, from.size(), to);
    }
  }
  return lines;
}

// The lines of lines that begin with prefix.
Lines Starting(const Lines& lines, const std::string& prefix) {
  Lines kept;
  for (const std::string& line : lines) {
    if (line.starts_with(prefix)) kept.push_back(line);
  }
  return kept;
}

class ContainedNames : public ArchiveToolsTest {
 protected:
  // pack.zip: disk.atr (GAME.COM, CUT.COM), inner.zip (cut.xex), sound.xex,
  // disk.atr.gz; outer.zip holds pack.zip.
  void SetUp() override {
    ArchiveToolsTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    Dos2Disk dos(Dos2Disk::Kind::Dos2, 128, 720);
    dos.AddFile("GAME.COM", sound);
    dos.AddFile("CUT.COM", truncated);
    Put("disk.atr", dos.Build().Atr());
    Put("sound.xex", sound);
    Put("cut.xex", truncated);
    Shell("gzip -k disk.atr && zip -q -X inner.zip cut.xex && zip -q -X pack.zip disk.atr inner.zip sound.xex "
          "disk.atr.gz && zip -q -X outer.zip pack.zip && rm disk.atr.gz");
  }
  ProgramResult Run(const std::vector<std::string>& args) const { return RunTolvane(args, dir.path()); }
};

TEST_F(ContainedNames, ImagesAndArchivesNamedAsMembersAreWhatTheyAre) {
  // The lines and records of the walk of outer.zip, which holds them all,
  // with the name in front as it is given.
  const Lines walked = SplitLines(Run({"-batch", "outer.zip"}).out);
  const Lines walkedJson = SplitLines(Run({"-json", "outer.zip"}).out);
  struct Case {
    std::string name;
    std::size_t lines;
    int status;
  };
  const std::vector<Case> cases{
      {"pack.zip!disk.atr", 3, 2},
      {"pack.zip!disk.atr.gz", 3, 2},
      {"pack.zip!inner.zip", 2, 2},
      {"outer.zip!pack.zip", 10, 2},
      {"outer.zip!pack.zip!disk.atr", 3, 2},
      {"good.zip!sound.zip", 2, 0},
  };
  Shell("zip -q -X sound.zip sound.xex && zip -q -X good.zip sound.zip");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string inOuter = c.name.starts_with("outer.zip!") || c.name.starts_with("good.zip!") ? c.name
                                                                                                     : "outer.zip!" + c.name;
    const Lines walk = c.name.starts_with("good.zip!") ? SplitLines(Run({"-batch", "good.zip"}).out) : walked;
    const Lines walkJson = c.name.starts_with("good.zip!") ? SplitLines(Run({"-json", "good.zip"}).out) : walkedJson;
    Lines expected;
    for (const std::string& line : walk) {
      if (line.starts_with(inOuter + ":") || line.starts_with(inOuter + "!"))
        expected.push_back(c.name + line.substr(inOuter.size()));
    }
    ASSERT_EQ(expected.size(), c.lines);
    const ProgramResult run = Run({"-batch", c.name});
    EXPECT_EQ(SplitLines(run.out), expected);
    EXPECT_EQ(run.status, c.status);
    // The same records, which name the archive or image around each; inside
    // pack.zip as a file of its own, not in outer.zip.
    Lines expectedJson;
    for (const std::string& line : Starting(walkJson, "{")) {
      const std::size_t at = line.find("\"name\":\"" + inOuter);
      const char after = at == std::string::npos ? '\0' : line[at + 8 + inOuter.size()];
      if (after == '"' || after == '!') expectedJson.push_back(line);
    }
    if (inOuter != c.name) expectedJson = Renamed(expectedJson, "\"outer.zip!", "\"");
    EXPECT_EQ(SplitLines(Run({"-json", c.name}).out), expectedJson);
  }
}

TEST_F(ContainedNames, AFileOnAnImageInAnArchiveGetsTheWalksRecord) {
  const Lines walked = SplitLines(Run({"-json", "outer.zip"}).out);
  for (const std::string name : {"outer.zip!pack.zip!disk.atr!GAME.COM", "outer.zip!pack.zip!disk.atr.gz!CUT.COM",
                                 "outer.zip!pack.zip!inner.zip!cut.xex"}) {
    SCOPED_TRACE(name);
    const Lines record = SplitLines(Run({"-json", name}).out);
    EXPECT_EQ(record, Starting(walked, "{\"kind\":\"file\",\"name\":\"" + name + "\""));
  }
  const std::string onImage = Run({"-json", "pack.zip!disk.atr!GAME.COM"}).out;
  EXPECT_TRUE(onImage.starts_with(
      "{\"kind\":\"file\",\"name\":\"pack.zip!disk.atr!GAME.COM\",\"image\":\"pack.zip!disk.atr\",\"path\":"
      "\"GAME.COM\",\"locked\":false,\"sectors\":1,\"verdict\":\"sound\","))
      << onImage;
  const ProgramResult counted = Run({"-batch", "pack.zip!disk.atr!GAME.COM"});
  EXPECT_EQ(counted.err,
            "Files: 1, sound: 1, with warnings: 0, faulty: 0, not load files: 0, unreadable: 0, images: 0, files on "
            "images: 1\n");
}

TEST_F(ContainedNames, ExtractWritesTheFileNamed) {
  const ProgramResult run = Run({"-batch", "-extract", "out", "pack.zip!disk.atr!GAME.COM", "pack.zip!sound.xex",
                                 "outer.zip!pack.zip!inner.zip!cut.xex", "disk.atr!CUT.COM"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "Files: 4, sound: 2, with warnings: 0, faulty: 2, not load files: 0, unreadable: 0, images: 0, files on "
            "images: 2, archives: 0, members: 2\n");
  // Where the walk of the archive or image puts it.
  EXPECT_EQ(dir.Read("out/pack.zip/disk.atr.d/GAME.COM"), sound);
  EXPECT_EQ(dir.Read("out/pack.zip/sound.xex"), sound);
  EXPECT_EQ(dir.Read("out/outer.zip/pack.zip.d/inner.zip.d/cut.xex"), truncated);
  EXPECT_EQ(dir.Read("out/disk.atr/CUT.COM"), truncated);
  EXPECT_EQ(dir.Tree("out").size(), 4u);
}

TEST_F(ContainedNames, ASingleFileRunOverAnArchiveHintsAtBatch) {
  Shell("tar -czf pack.tgz sound.xex cut.xex && 7z a -bso0 pack.7z sound.xex");
  for (const std::string name : {"pack.zip", "pack.tgz", "pack.7z", "outer.zip!pack.zip"}) {
    SCOPED_TRACE(name);
    const std::string word = name.find('!') == std::string::npos ? name : "'" + name + "'";
    const std::string hint = name + " is an archive: \"Tolvane -batch " + word + "\" checks its members\n";
    for (const std::vector<std::string>& args : {std::vector<std::string>{name}, {"-d", name}, {"-trace", name}}) {
      const ProgramResult run = Run(args);
      EXPECT_EQ(run.out, name + ": Not an Atari 8-bit binary load format file\n");
      EXPECT_EQ(run.err, banner + hint);
      EXPECT_EQ(run.status, 255);
    }
    const ProgramResult compared = Run({"-compare", name, "sound.xex"});
    EXPECT_EQ(compared.err, banner + hint);
  }
  // A file that is neither gets no hint.
  Put("readme.txt", TextBytes("Read me\n"));
  EXPECT_EQ(Run({"readme.txt"}).err, banner);
}

}  // namespace
