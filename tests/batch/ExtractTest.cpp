// The writing of -extract: never through a symbolic link below the directory,
// a file of the same bytes left as it is and any other refused, the folder of
// a collection's name, and distinct names for two files of one name on a disk.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "batch/Extract.h"
#include "support/TempDir.h"

namespace {

using batch::Extracted;

const Bytes game = {0xFF, 0xFF, 0x00, 0x20, 0x00, 0x20, 0x60};
const Bytes other = {0xFF, 0xFF, 0x00, 0x30, 0x00, 0x30, 0x60};

struct Written {
  Extracted how;
  std::string message;
};

Written Extract(const TempDir& dir, const std::string& relative, const Bytes& bytes) {
  Written written{Extracted::Refused, {}};
  written.how = batch::ExtractFile(dir.File("out"), relative, bytes, written.message);
  return written;
}

TEST(ExtractTest, WritesTheFileAndItsDirectories) {
  TempDir dir;
  const Written written = Extract(dir, "pack.zip/games/jumpman.xex", game);
  EXPECT_EQ(written.how, Extracted::Written);
  EXPECT_EQ(written.message, "");
  EXPECT_EQ(dir.Read("out/pack.zip/games/jumpman.xex"), game);
  // Only the file: nothing written on the way is left beside it.
  EXPECT_EQ(dir.Tree("out").size(), 1u);
  // The directory named may be a link, and its trailing slash is dropped.
  std::filesystem::create_symlink(dir.File("out"), dir.File("via"));
  std::string message;
  EXPECT_EQ(batch::ExtractFile(dir.File("via/"), "loose.xex", game, message), Extracted::Written);
  EXPECT_EQ(dir.Read("out/loose.xex"), game);
}

TEST(ExtractTest, AFileThereIsLeftWithItsBytesAndOtherwiseRefused) {
  TempDir dir;
  ASSERT_EQ(Extract(dir, "a/b.xex", game).how, Extracted::Written);
  const Written same = Extract(dir, "a/b.xex", game);
  EXPECT_EQ(same.how, Extracted::AlreadyThere);
  EXPECT_EQ(same.message, "");
  // Longer, shorter, or of other bytes: refused and left as it is.
  for (const Bytes& bytes : {other, Bytes(game.begin(), game.end() - 1), Bytes(game.size() + 1, 0xFF), Bytes{}}) {
    const Written refused = Extract(dir, "a/b.xex", bytes);
    EXPECT_EQ(refused.how, Extracted::Refused);
    EXPECT_EQ(refused.message, "Refusing to overwrite the existing file " + dir.File("out/a/b.xex"));
  }
  EXPECT_EQ(dir.Read("out/a/b.xex"), game);
  // A directory where the file would go, and a FIFO, which is never waited on.
  std::filesystem::create_directories(dir.File("out/a/dir.xex"));
  EXPECT_EQ(Extract(dir, "a/dir.xex", game).message,
            "Refusing to overwrite the existing file " + dir.File("out/a/dir.xex"));
  ASSERT_EQ(::mkfifo(dir.File("out/a/fifo.xex").c_str(), 0666), 0);
  EXPECT_EQ(Extract(dir, "a/fifo.xex", game).message,
            "Refusing to overwrite the existing file " + dir.File("out/a/fifo.xex"));
}

TEST(ExtractTest, NeverThroughALink) {
  struct Case {
    std::string link;      // under out/, made before the file is written
    std::string relative;  // the file
    std::string refused;   // the link the message names, under out/
  };
  const std::vector<Case> cases{
      {"s.tar/evil", "s.tar/evil/pwned.xex", "s.tar/evil"},
      {"s.tar", "s.tar/deeper/pwned.xex", "s.tar"},
      {"s.tar/pwned.xex", "s.tar/pwned.xex", "s.tar/pwned.xex"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    TempDir dir;
    std::filesystem::create_directories(dir.File("elsewhere"));
    std::filesystem::create_directories(std::filesystem::path(dir.File("out/" + c.link)).parent_path());
    std::filesystem::create_symlink(dir.File("elsewhere"), dir.File("out/" + c.link));
    const Written written = Extract(dir, c.relative, game);
    EXPECT_EQ(written.how, Extracted::Refused);
    EXPECT_EQ(written.message, "Refusing to write through the link " + dir.File("out/" + c.refused));
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("elsewhere")));
  }
  // A link that leads nowhere is refused too, and nothing is made where it leads.
  TempDir dir;
  std::filesystem::create_directories(dir.File("out"));
  std::filesystem::create_symlink(dir.File("missing.xex"), dir.File("out/dangling.xex"));
  EXPECT_EQ(Extract(dir, "dangling.xex", game).message,
            "Refusing to write through the link " + dir.File("out/dangling.xex"));
  EXPECT_FALSE(dir.Exists("missing.xex"));
}

TEST(ExtractTest, WhatCannotBeWrittenIsTold) {
  TempDir dir;
  dir.WriteText("out", "a file");
  EXPECT_EQ(Extract(dir, "a/b.xex", game).message,
            "Unable to write file " + dir.File("out/a/b.xex") + ": Not a directory");
  TempDir other;
  std::filesystem::create_directories(other.File("out"));
  other.WriteText("out/a", "a file");
  EXPECT_EQ(Extract(other, "a/b.xex", game).message,
            "Unable to write file " + other.File("out/a/b.xex") + ": Not a directory");
}

TEST(ExtractTest, TheFolderOfACollectionsNameStaysInside) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"games.atr", "games.atr"},
      {"./sub/../sub/games.atr", "sub/%2E%2E/sub/games.atr"},
      {"/abs//games.atr", "abs/games.atr"},
      {"../up.zip", "%2E%2E/up.zip"},
  };
  for (const auto& [name, folder] : cases) EXPECT_EQ(batch::ExtractFolder(name), folder) << name;
}

TEST(ExtractTest, TwoFilesOfOneNameOnADiskGetDistinctNames) {
  using Paths = std::vector<std::string>;
  const std::vector<std::pair<Paths, Paths>> cases{
      {{"A.XEX", "B.XEX"}, {"A.XEX", "B.XEX"}},
      {{"A.XEX", "A.XEX", "A.XEX"}, {"A.XEX", "A.XEX.2", "A.XEX.3"}},
      // A name that a file of the disk has is never given to another.
      {{"A.XEX", "A.XEX", "A.XEX.2"}, {"A.XEX", "A.XEX.3", "A.XEX.2"}},
      {{"D/A.XEX", "D/A.XEX", "A.XEX"}, {"D/A.XEX", "D/A.XEX.2", "A.XEX"}},
      {{}, {}},
  };
  for (const auto& [paths, distinct] : cases) EXPECT_EQ(batch::DistinctPaths(paths), distinct);
}

}  // namespace
