// The walk over a collection: sources in the order given, directories in byte
// order, regular files only, links followed to files and not to directories,
// and the names of a list on standard input.

#include "batch/CollectionWalk.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>
#include <string>
#include <string_view>
#include <vector>

#include "batch/NameStream.h"
#include "support/TempDir.h"

namespace {

// "name" for a file, "name: reason" for one that cannot be read.
std::vector<std::string> Walk(std::vector<std::string> sources) {
  batch::CollectionWalk walk(std::move(sources));
  std::vector<std::string> seen;
  batch::CollectionEntry entry;
  while (walk.Next(entry)) seen.push_back(entry.unreadable.empty() ? entry.name : entry.name + ": " + entry.unreadable);
  return seen;
}

class CollectionWalkTree : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::create_directories(dir.File("tree/sub/deeper"));
    fs::create_directories(dir.File("tree/empty"));
    for (const char* name : {"tree/b.xex", "tree/B.xex", "tree/sub/z.xex", "tree/sub/a b.xex",
                             "tree/sub/deeper/x.xex", "tree/sub.xex", "outside.xex"}) {
      dir.Write(name, {0xFF, 0xFF});
    }
    fs::create_symlink("../outside.xex", dir.File("tree/link-to-file"));
    fs::create_symlink("sub", dir.File("tree/link-to-dir"));
    fs::create_symlink("nowhere", dir.File("tree/dangling"));
    ASSERT_EQ(::mkfifo(dir.File("tree/fifo").c_str(), 0600), 0);
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  }
  void TearDown() override { ASSERT_EQ(::chdir("/"), 0); }
  TempDir dir;
};

TEST_F(CollectionWalkTree, DirectoriesInByteOrderWithSubdirectoriesInPlace) {
  EXPECT_EQ(Walk({"tree"}), (std::vector<std::string>{
                                "tree/B.xex",
                                "tree/b.xex",
                                "tree/dangling: No such file or directory",
                                "tree/link-to-file",
                                "tree/sub/a b.xex",
                                "tree/sub/deeper/x.xex",
                                "tree/sub/z.xex",
                                "tree/sub.xex",
                            }));
}

TEST_F(CollectionWalkTree, SourcesInTheOrderGiven) {
  EXPECT_EQ(Walk({"tree/sub/", "missing.xex", "outside.xex", "tree/fifo", "tree/link-to-dir/deeper"}),
            (std::vector<std::string>{
                "tree/sub/a b.xex",
                "tree/sub/deeper/x.xex",
                "tree/sub/z.xex",
                "missing.xex: No such file or directory",
                "outside.xex",
                "tree/fifo",  // named, so passed on: reading it tells what it is
                "tree/link-to-dir/deeper/x.xex",
            }));
}

TEST_F(CollectionWalkTree, DirectoryThatCannotBeListed) {
  if (::geteuid() == 0) GTEST_SKIP() << "root lists every directory";
  ASSERT_EQ(::chmod("tree/sub", 0), 0);
  const std::vector<std::string> seen = Walk({"tree/sub"});
  ASSERT_EQ(::chmod("tree/sub", 0700), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"tree/sub: Permission denied"}));
}

// The names that a stream holds, read through a pipe in pieces of the given
// size, so that names and separators are split across reads.
std::vector<std::string> StreamedNames(const std::string& list, std::size_t piece, bool forceNul = false) {
  int pipeEnds[2];
  EXPECT_EQ(::pipe(pipeEnds), 0);
  std::thread writer([&] {
    for (std::size_t at = 0; at < list.size(); at += piece) {
      const std::size_t count = std::min(piece, list.size() - at);
      EXPECT_EQ(::write(pipeEnds[1], list.data() + at, count), static_cast<ssize_t>(count));
    }
    ::close(pipeEnds[1]);
  });
  batch::NameStream stream(pipeEnds[0], forceNul);
  std::vector<std::string> names;
  for (std::string name; stream.Next(name);) names.push_back(name);
  writer.join();
  ::close(pipeEnds[0]);
  EXPECT_EQ(stream.Failure(), "");
  return names;
}

TEST(NameStream, NamesByLineOrByNulAsTheyCome) {
  for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{1 << 16}}) {
    SCOPED_TRACE(piece);
    EXPECT_EQ(StreamedNames("a.xex\nwith blank.xex\n\nlast", piece),
              (std::vector<std::string>{"a.xex", "with blank.xex", "last"}));
    // The first separator tells how the list is separated.
    EXPECT_EQ(StreamedNames(std::string("a.xex\0two\nlines\0\0", 17), piece),
              (std::vector<std::string>{"a.xex", "two\nlines"}));
    EXPECT_EQ(StreamedNames("", piece), std::vector<std::string>{});
    EXPECT_EQ(StreamedNames("\n\n", piece), std::vector<std::string>{});
    // -0: a line end is part of a name even in the first one, and the last
    // name needs no NUL.
    EXPECT_EQ(StreamedNames(std::string("two\nlines\0\0plain", 16), piece, true),
              (std::vector<std::string>{"two\nlines", "plain"}));
    EXPECT_EQ(StreamedNames("a\nb\n", piece, true), std::vector<std::string>{"a\nb\n"});
  }
  // A NUL that has come with the first line end makes every line end part of
  // a name, as when find -print0 writes a list at once.
  EXPECT_EQ(StreamedNames(std::string("two\nlines\0plain\0\0", 17), 1 << 16),
            (std::vector<std::string>{"two\nlines", "plain"}));
  // A long list of lines is split by lines before its end has come.
  std::string many;
  for (int i = 0; i < 2000; ++i) many += "dir/file" + std::to_string(i) + ".xex\n";
  const std::vector<std::string> names = StreamedNames(many, 4096);
  ASSERT_EQ(names.size(), 2000u);
  EXPECT_EQ(names.back(), "dir/file1999.xex");
}

// A name is at hand once its separator has come, and the stream's end is too:
// until then the next name would wait for the producer.
TEST(NameStream, ReadyOnceANameHasComeWhole) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  batch::NameStream stream(pipeEnds[0], false);
  const auto put = [&](std::string_view text) {
    ASSERT_EQ(::write(pipeEnds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  };
  EXPECT_FALSE(stream.Ready());
  put("a.x");
  EXPECT_FALSE(stream.Ready());
  put("ex\n\nb");
  EXPECT_TRUE(stream.Ready());
  std::string name;
  ASSERT_TRUE(stream.Next(name));
  EXPECT_EQ(name, "a.xex");
  EXPECT_FALSE(stream.Ready());
  ::close(pipeEnds[1]);
  EXPECT_TRUE(stream.Ready());
  ASSERT_TRUE(stream.Next(name));
  EXPECT_EQ(name, "b");
  EXPECT_TRUE(stream.Ready());
  EXPECT_FALSE(stream.Next(name));
  ::close(pipeEnds[0]);
}

TEST(CollectionWalk, CountsWhatItLeavesOut) {
  TempDir dir;
  std::filesystem::create_directories(dir.File("tree"));
  dir.WriteText("tree/a.xex", "");
  ASSERT_EQ(::mkfifo(dir.File("tree/pipe").c_str(), 0600), 0);
  ASSERT_EQ(::symlink(dir.File("tree").c_str(), dir.File("tree/loop").c_str()), 0);
  batch::CollectionWalk walk({dir.File("tree")});
  std::vector<std::string> seen;
  for (batch::CollectionEntry entry; walk.Next(entry);) seen.push_back(entry.name);
  EXPECT_EQ(seen, (std::vector<std::string>{dir.File("tree") + "/a.xex"}));
  EXPECT_EQ(walk.Skipped(), 2u);
}

}  // namespace
