#include "file/OutputRegistry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "file/FileId.h"
#include "support/TempDir.h"

namespace {

// The links and directories of one table: in.xex, the source, with a hard
// link and a symbolic link to it; a link to a name that does not exist yet; a
// directory and a link to it.
struct Tree {
  TempDir dir;
  Tree() {
    dir.WriteText("in.xex", "source");
    dir.WriteText("old.txt", "a file there before the run");
    EXPECT_EQ(::link(dir.File("in.xex").c_str(), dir.File("hard.xex").c_str()), 0);
    EXPECT_EQ(::symlink("in.xex", dir.File("soft.xex").c_str()), 0);
    EXPECT_EQ(::symlink("new.out", dir.File("dangling").c_str()), 0);
    EXPECT_EQ(::symlink("dangling", dir.File("chain").c_str()), 0);
    EXPECT_EQ(::symlink("loop", dir.File("loop").c_str()), 0);
    EXPECT_EQ(::mkdir(dir.File("sub").c_str(), 0700), 0);
    EXPECT_EQ(::symlink("sub", dir.File("subLink").c_str()), 0);
  }
};

struct Claimed {
  FileRole role;
  std::string name;                  // in the tree's directory
  std::optional<FileRole> expected;  // the role of the file it lands on, if refused
};

struct RegistryCase {
  const char* title;
  std::vector<Claimed> claims;  // in order, after the source in.xex
};

const RegistryCase cases[] = {
    {"distinct names are all free",
     {{FileRole::Destination, "out.xex", {}}, {FileRole::Hints, "found.txt", {}}, {FileRole::Page, "page.html", {}},
      {FileRole::IncludeFile, "system.inc", {}}, {FileRole::BlockFile, "blk0000.blk", {}}}},
    {"the source by its name, a hard link and a symbolic link",
     {{FileRole::Destination, "in.xex", FileRole::Source}, {FileRole::Hints, "hard.xex", FileRole::Source},
      {FileRole::Page, "soft.xex", FileRole::Source}, {FileRole::BlockFile, "./in.xex", FileRole::Source}}},
    {"a name not there yet, with ./ and through a directory and back",
     {{FileRole::Destination, "out.xex", {}}, {FileRole::Hints, "./out.xex", FileRole::Destination},
      {FileRole::Page, "sub/../out.xex", FileRole::Destination}}},
    {"a file in a directory, by the directory's link",
     {{FileRole::Hints, "sub/found.txt", {}}, {FileRole::Page, "subLink/found.txt", FileRole::Hints},
      {FileRole::IncludeFile, "subLink/./found.txt", FileRole::Hints}}},
    {"a link that points nowhere yet writes its target",
     {{FileRole::Destination, "new.out", {}}, {FileRole::Hints, "dangling", FileRole::Destination},
      {FileRole::Page, "chain", FileRole::Destination}}},
    {"the link first, its target after",
     {{FileRole::Hints, "chain", {}}, {FileRole::Page, "new.out", FileRole::Hints}}},
    {"a file there before the run, by name and by link",
     {{FileRole::Page, "old.txt", {}}, {FileRole::IncludeFile, "./old.txt", FileRole::Page}}},
    {"a refused output claims nothing",
     {{FileRole::Destination, "in.xex", FileRole::Source}, {FileRole::Hints, "in.xex", FileRole::Source},
      {FileRole::Page, "out.xex", {}}, {FileRole::BlockFile, "out.xex", FileRole::Page}}},
    {"names that cannot be written land nowhere, so clash with nothing",
     {{FileRole::Destination, "nodir/out.xex", {}}, {FileRole::Hints, "nodir/out.xex", {}},
      {FileRole::Page, "loop", {}}, {FileRole::IncludeFile, "loop", {}}, {FileRole::BlockFile, "sub/", {}}}},
    {"a directory is known by its identity",
     {{FileRole::ExtractDirectory, "sub", {}}, {FileRole::BlockFile, "subLink", FileRole::ExtractDirectory}}},
};

TEST(OutputRegistry, EachOutputIsRefusedForTheSourceOrAnEarlierOne) {
  for (const RegistryCase& c : cases) {
    SCOPED_TRACE(c.title);
    Tree tree;
    OutputRegistry outputs;
    outputs.AddSource(IdentifyPath(tree.dir.File("in.xex").c_str()));
    for (const Claimed& claim : c.claims) {
      SCOPED_TRACE(claim.name);
      EXPECT_EQ(outputs.Claim(claim.role, tree.dir.File(claim.name).c_str()), claim.expected);
    }
  }
}

TEST(OutputRegistry, AFileTheRunCreatedIsStillTheOutputThatClaimedIt) {
  // The block files are claimed as they come, after the run has written the
  // files claimed at its start: those are found where they were claimed.
  TempDir dir;
  OutputRegistry outputs;
  EXPECT_EQ(outputs.Claim(FileRole::Destination, dir.File("blk0000.blk").c_str()), std::nullopt);
  EXPECT_EQ(outputs.Claim(FileRole::Hints, dir.File("found.txt").c_str()), std::nullopt);
  dir.WriteText("blk0000.blk", "the repaired file");
  dir.WriteText("found.txt", "the hints");
  ASSERT_EQ(::symlink("found.txt", dir.File("blk0001.blk").c_str()), 0);
  EXPECT_EQ(outputs.Claim(FileRole::BlockFile, dir.File("blk0000.blk").c_str()), FileRole::Destination);
  EXPECT_EQ(outputs.Claim(FileRole::BlockFile, dir.File("blk0001.blk").c_str()), FileRole::Hints);
  EXPECT_EQ(outputs.Claim(FileRole::BlockFile, dir.File("blk0002.blk").c_str()), std::nullopt);
  // Two block files of one name, as the count would give after blkFFFF.blk.
  EXPECT_EQ(outputs.Claim(FileRole::BlockFile, dir.File("blk0002.blk").c_str()), FileRole::BlockFile);
}

TEST(OutputRegistry, EverySourceIsGuarded) {
  TempDir dir;
  dir.WriteText("a.atr", "one");
  dir.WriteText("b.atr", "two");
  OutputRegistry outputs;
  outputs.AddSource(IdentifyPath(dir.File("a.atr").c_str()));
  outputs.AddSource(IdentifyPath(dir.File("b.atr").c_str()));
  outputs.AddSource(IdentifyPath(dir.File("missing").c_str()));  // a source that is not there guards nothing
  EXPECT_EQ(outputs.Claim(FileRole::ExtractDirectory, dir.File("b.atr").c_str()), FileRole::Source);
  EXPECT_EQ(outputs.Claim(FileRole::ExtractDirectory, dir.File("missing").c_str()), std::nullopt);
}

}  // namespace
