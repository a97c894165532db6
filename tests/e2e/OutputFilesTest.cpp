// The files a run writes: the destination, the block files of -split, the
// hints of -infoout, the page of -html, the include file of -dumps and the
// directory of -extract. Of two that would land on one file, or one that
// would land on the source, one is refused before anything is written, and
// the rest of the run writes what it writes without it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "RunCase.h"
#include "support/DiskImageBuilder.h"
#include "support/TempDir.h"

namespace {

// Two ranges: -split writes blk0000.blk and blk0001.blk, the run vector last.
const Bytes program = LoadFileBuilder().Segment(0x2000, {0xA9, 0x01, 0x60}).Run(0x2000);

// The same run twice: once with a file of its own for every output, once with
// two of them on one file, by a name, another name for it, or a link.
struct ClashCase {
  const char* title;
  std::vector<std::string> ordinary;
  std::vector<std::string> clashing;
  std::vector<std::string> written;  // what the ordinary run writes beside in.xex
  std::string refused;               // the output of the ordinary run that the clashing run does without
  std::string refusal;               // its line on standard error
  // The output that keeps the file, under its name in the clashing run when
  // that is another.
  std::pair<std::string, std::string> renamed = {};
  // Symbolic links made before the clashing run: the link, its target.
  std::vector<std::pair<std::string, std::string>> links = {};
  // Standard output when the clashing run ends early; else the ordinary run's.
  std::optional<std::string> out = {};
};

const ClashCase clashes[] = {
    {"the destination is the source",
     {"in.xex", "out.xex"}, {"in.xex", "./in.xex"}, {"out.xex"},
     "out.xex", "Refusing to overwrite the source file ./in.xex", {}, {}, "Binary file:  in.xex\n"},
    {"the hints are the source",
     {"-infoout", "found.txt", "in.xex"}, {"-infoout", "in.xex", "in.xex"}, {"found.txt"},
     "found.txt", "Refusing to overwrite the source file in.xex"},
    {"the page is the source",
     {"-html", "page.html", "in.xex"}, {"-html", "in.xex", "in.xex"}, {"page.html"},
     "page.html", "Refusing to overwrite the source file in.xex"},
    {"the include file is the source, by a link",
     {"-xa", "-dumps", "in.xex"}, {"-xa", "-dumps", "in.xex"}, {"system.inc"},
     "system.inc", "Refusing to overwrite the source file system.inc", {}, {{"system.inc", "in.xex"}}},
    {"a block file is the source, by a link",
     {"-split", "in.xex"}, {"-split", "in.xex"}, {"blk0000.blk", "blk0001.blk"},
     "blk0000.blk", "Refusing to overwrite the source file blk0000.blk", {}, {{"blk0000.blk", "in.xex"}}},
    {"the hints are the destination",
     {"-s", "-trace", "-infoout", "found.txt", "in.xex", "same.out"},
     {"-s", "-trace", "-infoout", "same.out", "in.xex", "same.out"}, {"found.txt", "same.out"},
     "found.txt", "Refusing to overwrite the destination file same.out"},
    {"the hints are the destination under another name",
     {"-infoout", "found.txt", "in.xex", "out.xex"}, {"-infoout", "./out.xex", "in.xex", "out.xex"},
     {"found.txt", "out.xex"}, "found.txt", "Refusing to overwrite the destination file ./out.xex"},
    {"the page is the destination",
     {"-html", "page.html", "in.xex", "out.xex"}, {"-html", "out.xex", "in.xex", "out.xex"},
     {"page.html", "out.xex"}, "page.html", "Refusing to overwrite the destination file out.xex"},
    {"the include file is the destination",
     {"-xasm", "-dumps", "in.xex", "out.xex"}, {"-xasm", "-dumps", "in.xex", "symbols.asx"},
     {"symbols.asx", "out.xex"}, "symbols.asx", "Refusing to overwrite the destination file symbols.asx",
     {"out.xex", "symbols.asx"}},
    {"a block file is the destination",
     {"-split", "in.xex", "out.xex"}, {"-split", "in.xex", "blk0000.blk"},
     {"blk0000.blk", "blk0001.blk", "out.xex"}, "blk0000.blk", "Refusing to overwrite the destination file blk0000.blk",
     {"out.xex", "blk0000.blk"}},
    {"the page is the hints",
     {"-infoout", "found.txt", "-html", "page.html", "in.xex"}, {"-infoout", "found.txt", "-html", "found.txt", "in.xex"},
     {"found.txt", "page.html"}, "page.html", "Refusing to overwrite the hints file found.txt"},
    {"the include file is the hints",
     {"-xa", "-dumps", "-infoout", "found.txt", "in.xex"}, {"-xa", "-dumps", "-infoout", "system.inc", "in.xex"},
     {"found.txt", "system.inc"}, "system.inc", "Refusing to overwrite the hints file system.inc",
     {"found.txt", "system.inc"}},
    {"a block file is the hints",
     {"-split", "-infoout", "found.txt", "in.xex"}, {"-split", "-infoout", "blk0000.blk", "in.xex"},
     {"found.txt", "blk0000.blk", "blk0001.blk"}, "blk0000.blk", "Refusing to overwrite the hints file blk0000.blk",
     {"found.txt", "blk0000.blk"}},
    {"the include file is the page",
     {"-xa", "-dumps", "-html", "page.html", "in.xex"}, {"-xa", "-dumps", "-html", "system.inc", "in.xex"},
     {"page.html", "system.inc"}, "system.inc", "Refusing to overwrite the page file system.inc",
     {"page.html", "system.inc"}},
    {"a block file is the page under another name",
     {"-split", "-html", "page.html", "in.xex"}, {"-split", "-html", "./blk0001.blk", "in.xex"},
     {"page.html", "blk0000.blk", "blk0001.blk"}, "blk0001.blk", "Refusing to overwrite the page file blk0001.blk",
     {"page.html", "blk0001.blk"}},
    {"a block file is the include file, by a link",
     {"-xa", "-dumps", "-split", "in.xex"}, {"-xa", "-dumps", "-split", "in.xex"},
     {"system.inc", "blk0000.blk", "blk0001.blk"}, "blk0000.blk", "Refusing to overwrite the include file blk0000.blk",
     {}, {{"blk0000.blk", "system.inc"}}},
};

TEST(OutputFiles, OfTwoOnOneFileTheLaterIsRefused) {
  for (const ClashCase& c : clashes) {
    SCOPED_TRACE(c.title);
    TempDir ordinaryDir;
    ordinaryDir.Write("in.xex", program);
    const ProgramResult ordinary = RunTolvane(c.ordinary, ordinaryDir.path());
    EXPECT_EQ(ordinary.err, banner);
    EXPECT_EQ(ordinary.status, 0);
    std::map<std::string, Bytes> expected = ordinaryDir.Files();
    std::vector<std::string> names;
    for (const auto& [name, bytes] : expected) names.push_back(name);
    std::vector<std::string> written = c.written;
    written.push_back("in.xex");
    std::sort(written.begin(), written.end());
    EXPECT_EQ(names, written);

    // The clashing run: the refused output's file is not there, or is the
    // other output's under its name; a link shows what it points to.
    expected.erase(c.refused);
    if (!c.renamed.first.empty()) {
      const Bytes kept = expected[c.renamed.first];
      expected.erase(c.renamed.first);
      expected[c.renamed.second] = kept;
    }
    TempDir dir;
    dir.Write("in.xex", program);
    for (const auto& [link, target] : c.links) {
      ASSERT_EQ(::symlink(target.c_str(), dir.File(link).c_str()), 0);
      if (expected.count(target) != 0) expected[link] = expected[target];
    }
    const ProgramResult clashing = RunTolvane(c.clashing, dir.path());
    EXPECT_EQ(clashing.out, c.out.value_or(ordinary.out));
    EXPECT_EQ(clashing.err, banner + c.refusal + "\n");
    EXPECT_EQ(clashing.status, 255);
    EXPECT_EQ(dir.Files(), expected);
  }
}

// The files on disk images go into the directory of -extract, which is no
// other file of the run: not a source, and beside it there is no other output.
TEST(OutputFiles, TheExtractDirectoryIsNoSource) {
  Dos2Disk dos(Dos2Disk::Kind::Dos2, 128, 720);
  dos.AddFile("GAME.COM", program);
  const Bytes image = dos.Build().Atr();

  TempDir ordinary;
  ordinary.Write("in.atr", image);
  const ProgramResult extracted = RunTolvane({"-batch", "-extract", "out", "in.atr"}, ordinary.path());
  EXPECT_EQ(extracted.status, 0);
  EXPECT_EQ(ordinary.Read("out/in.atr/GAME.COM"), program);

  const struct {
    const char* title;
    std::vector<std::string> args;
    std::string err;
  } refused[] = {
      {"a source image", {"-batch", "-extract", "in.atr", "in.atr"}, "Refusing to overwrite the source file in.atr\n"},
      {"a source directory", {"-batch", "-extract", "./coll", "in.atr", "coll"},
       "Refusing to overwrite the source file ./coll\n"},
      {"the one file of -json", {"-json", "-extract", "in.atr", "./in.atr"},
       "Refusing to overwrite the source file in.atr\n"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.title);
    TempDir dir;
    dir.Write("in.atr", image);
    std::filesystem::create_directory(dir.File("coll"));
    dir.Write("coll/in.xex", program);
    const ProgramResult run = RunTolvane(c.args, dir.path());
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(dir.Files(), (std::map<std::string, Bytes>{{"in.atr", image}}));
    EXPECT_FALSE(dir.Exists("coll/coll"));
    EXPECT_FALSE(dir.Exists("coll/in.atr"));
  }
}

TEST(OutputFiles, TheExtractDirectoryHasNoOtherOutputBeside) {
  const struct {
    std::vector<std::string> args;
    std::string out;
  } stops[] = {
      {{"-batch", "-extract", "out", "-split", "in.xex"}, "-batch cannot be used with -split: it writes nothing but the report\n"},
      {{"-batch", "-extract", "out", "-infoout", "out", "in.xex"},
       "-batch cannot be used with -infoout: it writes nothing but the report\n"},
      {{"-batch", "-extract", "out", "-html", "out", "in.xex"},
       "-batch cannot be used with -html: it writes nothing but the report\n"},
      {{"-batch", "-extract", "out", "-xa", "-dumps", "in.xex"},
       "-batch cannot be used with -xa: it writes nothing but the report\n"},
      {{"-json", "-extract", "out", "in.xex", "out"}, "Too many arguments: out\n"},
      {{"-extract", "out", "in.xex", "out"}, "-extract works only with -batch or -json\n"},
  };
  for (const auto& c : stops) {
    SCOPED_TRACE(c.out);
    CheckRun({.args = c.args, .inputs = {{"in.xex", program}}, .out = c.out, .status = 1});
  }
}

}  // namespace
