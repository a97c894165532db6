// A run from the banner to the verdict: opening the files, the header check,
// the exit statuses, and what reaches the two console streams in which order.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RunCase.h"
#include "support/TempDir.h"

namespace {

// The listings below show its layout: the header takes offsets 0 and 1, the block starts at 2, and
// its 4 address bytes and 3 data bytes put the run segment at 9.
const Bytes soundFile = LoadFileBuilder().Segment(0x2000, {0xA9, 0x00, 0x60}).Run(0x2000);
// The header with no segment after it, which is still accepted as a load file but gets no verdict.
const Bytes headerOnly = {0xFF, 0xFF};

TEST(RunDriver, SourceThatCannotBeOpened) {
  const std::string missing = "Unable to open file\n\nmissing.xex: No such file or directory\n";
  CheckRun({.args = {"missing.xex"}, .err = banner + missing, .status = 255});
  // Nothing is written, not even the symbol file.
  CheckRun({.args = {"-xa", "-dumps", "missing.xex", "out.xex"}, .err = banner + missing, .status = 255});
  // Here in.xex is a regular file used as a directory, so the open fails with a different system
  // error than a missing name does.
  CheckRun({.args = {"in.xex/x.xex"},
            .inputs = {{"in.xex", soundFile}},
            .err = banner + "Unable to open file\n\nin.xex/x.xex: Not a directory\n",
            .status = 255});
}

TEST(RunDriver, SourceThatIsNoRegularFile) {
  TempDir dir;
  // No process opens this FIFO for writing, so a plain blocking open for reading would hang the
  // test instead of failing it.
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
  for (const std::string name : {"pipe", "."}) {
    SCOPED_TRACE(name);
    const ProgramResult result = RunTolvane({name}, dir.path());
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, banner + "Unable to open file\n\n" + name + ": not a regular file\n");
    EXPECT_EQ(result.status, 255);
  }
}

TEST(RunDriver, SourceBeyond2GiB) {
  // Sparse: nothing is written but the size. Exactly 2 GiB is one byte too many.
  TempDir dir;
  // The file has to exist first, since truncate changes the size of a file but does not create
  // one.
  dir.Write("big.xex", headerOnly);
  // 0x80000000 is 2147483648, one more than the largest signed 32-bit value. Some file systems
  // cannot hold such a size, which skips the test instead of failing it.
  if (::truncate(dir.File("big.xex").c_str(), 0x80000000) != 0) GTEST_SKIP() << "the file system takes no 2 GiB file";
  const ProgramResult result = RunTolvane({"big.xex"}, dir.path());
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, banner + "Unable to open file\n\nbig.xex: 2 GiB or larger\n");
  EXPECT_EQ(result.status, 255);
}

TEST(RunDriver, SourceThatIsNoLoadFile) {
  const std::string refusal = "in.xex: Not an Atari 8-bit binary load format file\n";
  // Empty, half a header, a wrong second byte followed by a plausible address, and plain text. The
  // refusal goes to standard output and replaces the name line, while standard error holds the
  // banner alone.
  for (const Bytes& file : {Bytes{}, Bytes{0xFF}, Bytes{0xFF, 0xFE, 0x00, 0x20}, TextBytes("MZ")}) {
    // The destination is neither created nor emptied.
    CheckRun({.args = {"in.xex", "out.xex"},
              .inputs = {{"in.xex", file}, {"out.xex", TextBytes("keep")}},
              .out = refusal,
              .err = banner,
              .status = 255});
  }
}

TEST(RunDriver, SymbolFileIsWrittenBeforeTheHeaderCheck) {
  TempDir dir;
  dir.Write("in.xex", TextBytes("no load file"));
  const ProgramResult result = RunTolvane({"-xa", "-dumps", "in.xex"}, dir.path());
  EXPECT_EQ(result.status, 255);
  // Only the first line, 15 characters with its tabs and newline, is compared, so later symbols
  // can change without touching this test.
  EXPECT_EQ(dir.ReadText("system.inc").substr(0, 15), "NGFLAG\t=\t$0001\n");
}

TEST(RunDriver, HeaderOnly) {
  // No verdict follows the name line, and the destination receives the same two bytes.
  CheckRun({.args = {"in.xex", "out.xex"},
            .inputs = {{"in.xex", headerOnly}},
            .out = "Binary file:  in.xex\n",
            .err = banner,
            .created = {{"out.xex", headerOnly}}});
}

TEST(RunDriver, SoundFileVerdicts) {
  const std::string plain = "Binary file:  in.xex\n[0002] Block:  2000-2002 (0003)\n[0009] Run  :  2000\nOk!\n";
  // With no destination and no created files, this also checks that a plain listing leaves the
  // directory as it was.
  CheckRun({.args = {"in.xex"}, .inputs = {{"in.xex", soundFile}}, .out = plain, .err = banner});
  // Under -silent the name becomes a prefix on the verdict's line, and the block and run lines
  // disappear.
  CheckRun({.args = {"-silent", "in.xex"}, .inputs = {{"in.xex", soundFile}}, .out = "in.xex: Ok!\n", .err = banner});
  // The prologue and the disassembly are not silenced, and the verdict keeps its prefix.
  CheckRun({.args = {"-silent", "-xasm", "in.xex"},
            .inputs = {{"in.xex", soundFile}},
            .out = "in.xex: \t\tICL\t'symbols.asx'\n"
                   "\t\tLDA\t#$00\t;2000  A9 00       \n"
                   "\t\tRTS\t\t;2002  60          \n\n\n"
                   ";Ok!\n",
            .err = banner});
}

TEST(RunDriver, AssemblerSourceBeginsAndEndsAsComments) {
  const ProgramResult result = RunOnFile(soundFile, {"-xa"});
  // The leading semicolon and the name line make 22 characters, and the verdict with its semicolon
  // and newline makes 5. The source between them is not checked here.
  EXPECT_EQ(result.out.substr(0, 22), ";Binary file:  in.xex\n");
  EXPECT_EQ(result.out.substr(result.out.size() - 5), ";Ok!\n");
  EXPECT_EQ(result.status, 0);
}

TEST(RunDriver, FaultEndsTheScanButNotTheRun) {
  // The third segment is cut short: the two before it still reach the
  // destination, the run vector last, and the exit status stays 0.
  const Bytes file = LoadFileBuilder().Run(0x3000).Segment(0x3000, {0x60}).RawSegment(0x4000, 0x40FF, {1, 2});
  // Offsets add up as 2 + 4 + 2 = 8 for the first block and 8 + 4 + 1 = $0D for the second. The
  // range 4000-40FF needs $100 bytes and has 2, which leaves $FE missing.
  CheckRun({.args = {"in.xex", "out.xex"},
            .inputs = {{"in.xex", file}},
            .out = "Binary file:  in.xex\n"
                   "[0002] Run  :  3000\n"
                   "[0008] Block:  3000-3000 (0001)\n"
                   "[000D] Block:  4000-40FF (0100)\n"
                   "Error:  Truncated file:  missing data in load block (00FE bytes missing)\n",
            .err = banner,
            .created = {{"out.xex", LoadFileBuilder().Segment(0x3000, {0x60}).Run(0x3000)}}});
}

TEST(RunDriver, DestinationThatIsTheSource) {
  // The name line is printed before the refusal, but no block line is, so the destination is
  // checked before the scan lists anything.
  CheckRun({.args = {"in.xex", "in.xex"},
            .inputs = {{"in.xex", soundFile}},
            .out = "Binary file:  in.xex\n",
            .err = banner + "Refusing to overwrite the source file in.xex\n",
            .status = 255});
  // A hard link gives the same file a second name, so comparing the two path strings would not
  // detect it. The message names the destination as it was given.
  TempDir dir;
  dir.Write("in.xex", soundFile);
  ASSERT_EQ(::link(dir.File("in.xex").c_str(), dir.File("alias.xex").c_str()), 0);
  const ProgramResult linked = RunTolvane({"in.xex", "alias.xex"}, dir.path());
  EXPECT_EQ(linked.err, banner + "Refusing to overwrite the source file alias.xex\n");
  EXPECT_EQ(linked.status, 255);
  // The source must still hold its bytes, which an open that truncates the alias would have
  // destroyed.
  EXPECT_EQ(dir.Read("in.xex"), soundFile);
}

TEST(RunDriver, DestinationThatCannotBeCreated) {
  CheckRun({.args = {"in.xex", "nodir/out.xex"},
            .inputs = {{"in.xex", soundFile}},
            .out = "Binary file:  in.xex\n",
            .err = banner + "Unable to open file\n\nnodir/out.xex: No such file or directory\n",
            .status = 255});
  // The directory itself as destination fails with another system error, and the silent name line
  // is still ended.
  CheckRun({.args = {"-silent", "in.xex", "."},
            .inputs = {{"in.xex", soundFile}},
            .out = "in.xex: \n",
            .err = banner + "Unable to open file\n\n.: Is a directory\n",
            .status = 255});
}

TEST(RunDriver, SilentAlwaysEndsItsLine) {
  // Whatever ends the run, the next file's line starts on a line of its own.
  const Bytes cutShort = LoadFileBuilder().RawSegment(0x2000, 0x2001, {0x60});
  // Unlike in ListingCase, out is the entire standard output, name line included.
  struct Case {
    const char* title;
    std::vector<std::string> switches;
    Bytes file;
    std::string out;
  };
  const Case cases[] = {
      {"header only", {"-silent"}, headerOnly, "in.xex: \n"},
      {"header only, plain listing", {"-silent", "-d"}, headerOnly, "in.xex: \n"},
      {"header only, XASM without names", {"-silent", "-xasm", "-dall"}, headerOnly, "in.xex: \n"},
      {"header only, ended by the prologue", {"-silent", "-xa"}, headerOnly,
       "in.xex: #include \"system.inc\"\n\t\t.WORD\t$FFFF\n"},
      {"header only, not silent", {}, headerOnly, "Binary file:  in.xex\n"},
      {"fault", {"-silent"}, cutShort,
       "in.xex: Error:  Truncated file:  missing data in load block (0001 bytes missing)\n"},
      {"verdict", {"-silent"}, soundFile, "in.xex: Ok!\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // The table entry is const, so its switches are copied before the file name is added at the
    // end.
    std::vector<std::string> args = c.switches;
    args.push_back("in.xex");
    CheckRun({.args = args, .inputs = {{"in.xex", c.file}}, .out = c.out, .err = banner});
  }
  // This stays outside the table because it needs its own standard error and status, which the
  // loop fixes at the banner and 0.
  CheckRun({.args = {"-silent", "in.xex", "in.xex"},
            .inputs = {{"in.xex", soundFile}},
            .out = "in.xex: \n",
            .err = banner + "Refusing to overwrite the source file in.xex\n",
            .status = 255});
}

TEST(RunDriver, NewFilesFollowTheUmask) {
  // The repaired file, the block files and the include file alike.
  const std::vector<std::string> args = {"-xa", "-dumps", "-split", "in.xex", "out.xex"};
  // The three masks should give modes 0666, 0644 and 0600.
  for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{077}}) {
    SCOPED_TRACE(testing::Message() << "umask " << std::oct << mask);
    // A new directory for each mask, because opening an existing file keeps its old mode and the
    // first mask's result would carry over.
    TempDir dir;
    dir.Write("in.xex", soundFile);
    ASSERT_EQ(RunTolvane(args, dir.path(), {.umask = mask}).status, 0);
    // The block and the run segment of soundFile each give a block file.
    for (const char* name : {"out.xex", "blk0000.blk", "blk0001.blk", "system.inc"}) {
      SCOPED_TRACE(name);
      struct stat status {};
      ASSERT_EQ(::stat(dir.File(name).c_str(), &status), 0);
      // st_mode also holds the file type, so only the permission bits are kept for the comparison.
      EXPECT_EQ(status.st_mode & 07777, 0666u & ~mask);
    }
  }
}

TEST(RunDriver, WriteFailuresAreNoSuccess) {
  TempDir dir;
  dir.Write("in.xex", soundFile);
  // Writes to /dev/full fail as if the disk were full. The relative path reaches it only while the
  // temporary directory is at most two levels below the root, as in /tmp/name.
  const ProgramResult full = RunTolvane({"in.xex", "../../dev/full"}, dir.path());
  // The verdict on the source is still printed, yet the failed write makes the exit status 255.
  EXPECT_EQ(full.out, "Binary file:  in.xex\n[0002] Block:  2000-2002 (0003)\n[0009] Run  :  2000\nOk!\n");
  EXPECT_EQ(full.err, banner + "Unable to write file ../../dev/full\n");
  EXPECT_EQ(full.status, 255);

  // Now standard output itself is the full device, so the message can only be seen on standard
  // error.
  const ProgramResult noOutput = RunTolvane({"-d", "in.xex"}, dir.path(), {.stdoutPath = "/dev/full"});
  EXPECT_EQ(noOutput.err, banner + "Unable to write standard output\n");
  EXPECT_EQ(noOutput.status, 255);
}

TEST(RunDriver, StreamsInterleaveInPrintOrder) {
  // Standard output is buffered; whatever goes to standard error must still
  // appear after everything printed before it.
  TempDir dir;
  // The source carries the name that -split gives its first block, which the last run of this test
  // depends on.
  dir.Write("blk0000.blk", LoadFileBuilder().Segment(0x2000, {1, 2, 3, 4}));
  // With mergeStreams both streams arrive in result.out, which makes their relative order visible.
  const ProgramResult result = RunTolvane({"-split", "blk0000.blk", "nodir/out"}, dir.path(), {.mergeStreams = true});
  EXPECT_EQ(result.out, banner + "Binary file:  blk0000.blk\nUnable to open file\n\nnodir/out: No such file or directory\n");
  // Under -silent the name line is ended before the message.
  const ProgramResult silent = RunTolvane({"-s", "blk0000.blk", "nodir/out"}, dir.path(), {.mergeStreams = true});
  EXPECT_EQ(silent.out, banner + "blk0000.blk: \nUnable to open file\n\nnodir/out: No such file or directory\n");
  // Without a destination the run gets as far as splitting, where the first block file would be
  // the source. The refusal therefore falls between the block line and the verdict.
  const ProgramResult split = RunTolvane({"-split", "blk0000.blk"}, dir.path(), {.mergeStreams = true});
  EXPECT_EQ(split.out, banner +
                           "Binary file:  blk0000.blk\n"
                           "[0002] Block:  2000-2003 (0004)\n"
                           "Refusing to overwrite the source file blk0000.blk\n"
                           "Ok!\n");
  // The refused block file decides the status even though the scan ended in Ok!.
  EXPECT_EQ(split.status, 255);
}

TEST(RunDriver, FifoDestinationGetsTheRepairedFile) {
  // Opened for writing alone, the FIFO waits for its reader and hands it the
  // repaired file whole; it cannot be read back, so that check is skipped.
  TempDir dir;
  dir.Write("in.xex", soundFile);
  const std::string fifo = dir.path() + "/out.fifo";
  // This must be asserted before the thread starts: returning early with a thread not yet joined
  // would terminate the whole test program.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Bytes received;
  // Opening either end of a FIFO blocks until the other end is opened, so the reader has to wait
  // in its own thread while the program runs.
  std::thread reader([&] {
    const int descriptor = ::open(fifo.c_str(), O_RDONLY);
    uint8_t buffer[256];
    // One read may return only part of the data, so the pieces are appended until read gives 0,
    // once the last writer has closed, or an error.
    for (ssize_t got; (got = ::read(descriptor, buffer, sizeof buffer)) > 0;) received.insert(received.end(), buffer, buffer + got);
    ::close(descriptor);
  });
  const ProgramResult result = RunTolvane({"-s", "in.xex", "out.fifo"}, dir.path());
  // Should the run not have opened the FIFO, the reader is let go.
  const int unblock = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  // With no reader left, a non-blocking open for writing fails, so a negative descriptor is the
  // normal outcome. Otherwise closing it gives the reader its end of file.
  if (unblock >= 0) ::close(unblock);
  // received belongs to the reader thread until this join, so it must not be examined earlier.
  reader.join();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "in.xex: Ok!\n");
  EXPECT_EQ(result.err, banner);
  EXPECT_EQ(received, soundFile);
}

}  // namespace
