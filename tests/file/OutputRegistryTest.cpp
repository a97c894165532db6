/*
 * Checks that an output registry refuses an output path that lands on a source or on an output
 * claimed earlier, and that it answers with the role of the file already there. Each test puts
 * files and links in a temporary directory and makes its claims in order. Claims build up in the
 * registry, so the same path can be free on its first claim and refused on the next. An empty
 * optional means the path was free.
 */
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
  // Uses EXPECT, since gtest's ASSERT macros return from the function and a constructor does not
  // allow that; a link that fails marks the test failed but the rest of the tree is still built.
  Tree() {
    dir.WriteText("in.xex", "source");
    dir.WriteText("old.txt", "a file there before the run");
    EXPECT_EQ(::link(dir.File("in.xex").c_str(), dir.File("hard.xex").c_str()), 0);
    // A relative target is resolved from the directory that holds the link, so these links work
    // wherever the temporary directory lies.
    EXPECT_EQ(::symlink("in.xex", dir.File("soft.xex").c_str()), 0);
    EXPECT_EQ(::symlink("new.out", dir.File("dangling").c_str()), 0);
    // Two hops to a missing file: chain leads to dangling, which leads to new.out.
    EXPECT_EQ(::symlink("dangling", dir.File("chain").c_str()), 0);
    // Points at itself, so resolving it never reaches a file and the system gives up with an
    // error.
    EXPECT_EQ(::symlink("loop", dir.File("loop").c_str()), 0);
    EXPECT_EQ(::mkdir(dir.File("sub").c_str(), 0700), 0);
    EXPECT_EQ(::symlink("sub", dir.File("subLink").c_str()), 0);
  }
};

struct Claimed {
  file::FileRole role;
  std::string name;                  // in the tree's directory
  std::optional<file::FileRole> expected;  // the role of the file it lands on, if refused
};

struct RegistryCase {
  const char* title;
  std::vector<Claimed> claims;  // in order, after the source in.xex
};

// The order within a row matters, as each answer depends on the claims before it. In the third row
// Destination takes out.xex, then Hints is refused for ./out.xex; Page, by way of sub/.., must
// still get Destination and not Hints, because a refused claim leaves no entry.
const RegistryCase cases[] = {
    {"distinct names are all free",
     {{file::FileRole::Destination, "out.xex", {}},
      {file::FileRole::Hints, "found.txt", {}},
      {file::FileRole::Page, "page.html", {}},
      {file::FileRole::IncludeFile, "system.inc", {}},
      {file::FileRole::BlockFile, "blk0000.blk", {}}}},
    {"the source by its name, a hard link and a symbolic link",
     {{file::FileRole::Destination, "in.xex", file::FileRole::Source},
      {file::FileRole::Hints, "hard.xex", file::FileRole::Source},
      {file::FileRole::Page, "soft.xex", file::FileRole::Source},
      {file::FileRole::BlockFile, "./in.xex", file::FileRole::Source}}},
    {"a name not there yet, with ./ and through a directory and back",
     {{file::FileRole::Destination, "out.xex", {}},
      {file::FileRole::Hints, "./out.xex", file::FileRole::Destination},
      {file::FileRole::Page, "sub/../out.xex", file::FileRole::Destination}}},
    {"a file in a directory, by the directory's link",
     {{file::FileRole::Hints, "sub/found.txt", {}},
      {file::FileRole::Page, "subLink/found.txt", file::FileRole::Hints},
      {file::FileRole::IncludeFile, "subLink/./found.txt", file::FileRole::Hints}}},
    {"a link that points nowhere yet writes its target",
     {{file::FileRole::Destination, "new.out", {}},
      {file::FileRole::Hints, "dangling", file::FileRole::Destination},
      {file::FileRole::Page, "chain", file::FileRole::Destination}}},
    {"the link first, its target after",
     {{file::FileRole::Hints, "chain", {}}, {file::FileRole::Page, "new.out", file::FileRole::Hints}}},
    {"a file there before the run, by name and by link",
     {{file::FileRole::Page, "old.txt", {}}, {file::FileRole::IncludeFile, "./old.txt", file::FileRole::Page}}},
    {"a refused output claims nothing",
     {{file::FileRole::Destination, "in.xex", file::FileRole::Source},
      {file::FileRole::Hints, "in.xex", file::FileRole::Source},
      {file::FileRole::Page, "out.xex", {}},
      {file::FileRole::BlockFile, "out.xex", file::FileRole::Page}}},
    {"names that cannot be written land nowhere, so clash with nothing",
     {{file::FileRole::Destination, "nodir/out.xex", {}},
      {file::FileRole::Hints, "nodir/out.xex", {}},
      {file::FileRole::Page, "loop", {}},
      {file::FileRole::IncludeFile, "loop", {}},
      {file::FileRole::BlockFile, "sub/", {}}}},
    {"a directory is known by its identity",
     {{file::FileRole::ExtractDirectory, "sub", {}},
      {file::FileRole::BlockFile, "subLink", file::FileRole::ExtractDirectory}}},
};

TEST(OutputRegistry, EachOutputIsRefusedForTheSourceOrAnEarlierOne) {
  for (const RegistryCase& c : cases) {
    SCOPED_TRACE(c.title);
    // A new tree and a new registry for each row, so no claim carries over to the next.
    Tree tree;
    file::OutputRegistry outputs;
    outputs.AddSource(file::IdentifyPath(tree.dir.File("in.xex").c_str()));
    for (const Claimed& claim : c.claims) {
      SCOPED_TRACE(claim.name);
      // Compares the whole optional, so a refusal that names the wrong role fails as well as a
      // missing one.
      EXPECT_EQ(outputs.Claim(claim.role, tree.dir.File(claim.name).c_str()), claim.expected);
    }
  }
}

TEST(OutputRegistry, AFileTheRunCreatedIsStillTheOutputThatClaimedIt) {
  // The block files are claimed as they come, after the run has written the
  // files claimed at its start: those are found where they were claimed.
  TempDir dir;
  file::OutputRegistry outputs;
  // Neither file exists yet, so these two claims are made on names alone.
  EXPECT_EQ(outputs.Claim(file::FileRole::Destination, dir.File("blk0000.blk").c_str()), std::nullopt);
  EXPECT_EQ(outputs.Claim(file::FileRole::Hints, dir.File("found.txt").c_str()), std::nullopt);
  // Now the claimed names become real files, and the later claims must still match them to the
  // entries made before they existed.
  dir.WriteText("blk0000.blk", "the repaired file");
  dir.WriteText("found.txt", "the hints");
  // An ASSERT, because the claim of blk0001.blk below means nothing without this link: it has to
  // be refused as found.txt, the Hints output.
  ASSERT_EQ(::symlink("found.txt", dir.File("blk0001.blk").c_str()), 0);
  EXPECT_EQ(outputs.Claim(file::FileRole::BlockFile, dir.File("blk0000.blk").c_str()), file::FileRole::Destination);
  EXPECT_EQ(outputs.Claim(file::FileRole::BlockFile, dir.File("blk0001.blk").c_str()), file::FileRole::Hints);
  EXPECT_EQ(outputs.Claim(file::FileRole::BlockFile, dir.File("blk0002.blk").c_str()), std::nullopt);
  // Two block files of one name, as the count would give after blkFFFF.blk.
  EXPECT_EQ(outputs.Claim(file::FileRole::BlockFile, dir.File("blk0002.blk").c_str()), file::FileRole::BlockFile);
}

TEST(OutputRegistry, EverySourceIsGuarded) {
  TempDir dir;
  dir.WriteText("a.atr", "one");
  dir.WriteText("b.atr", "two");
  file::OutputRegistry outputs;
  outputs.AddSource(file::IdentifyPath(dir.File("a.atr").c_str()));
  outputs.AddSource(file::IdentifyPath(dir.File("b.atr").c_str()));
  outputs.AddSource(file::IdentifyPath(dir.File("missing").c_str()));  // a source that is not there guards nothing
  // Claims the second of three sources, so a registry that kept just the first or just the last
  // one would fail here.
  EXPECT_EQ(outputs.Claim(file::FileRole::ExtractDirectory, dir.File("b.atr").c_str()), file::FileRole::Source);
  EXPECT_EQ(outputs.Claim(file::FileRole::ExtractDirectory, dir.File("missing").c_str()), std::nullopt);
}

}  // namespace
