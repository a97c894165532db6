/*
 * Checks the byte, word and long helpers of the generic file against an in-memory file that logs
 * its calls, then CFile against real files in a temporary directory. The CFile tests follow one
 * object through open, transfer, seek and close, and look at the file from outside to see what
 * really reached it. Small writes are gathered first, so a failure may show only at Close, and
 * WriteFailed has to be asked after it. Tests that need a file size limit run in a child process,
 * because the limit holds for the whole process. Others compare device and inode to tell which
 * file a name or descriptor stands for.
 */
#include "file/File.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "file/Console.h"
#include "file/FileId.h"
#include "file/GenFile.h"
#include "support/MemoryFile.h"
#include "support/LoadFileBuilder.h"
#include "support/TempDir.h"

namespace {

// Builds the call log expected of a helper that moves one byte per call.
std::vector<std::string> Repeat(const std::string& call, int times) {
  return std::vector<std::string>(static_cast<std::size_t>(times), call);
}

// The low byte comes first: E0 02 gives 0x02E0, and 78 56 34 12 gives 0x12345678. Two, four and
// one bytes make the seven reads in the log.
TEST(GenFileHelpers, ReadWordAndReadLongCombineLittleEndianBytesOneReadEach) {
  MemoryFile file({0xE0, 0x02, 0x78, 0x56, 0x34, 0x12, 0xFF});
  EXPECT_EQ(file.ReadWord(), 0x02E0);
  EXPECT_EQ(file.ReadLong(), 0x12345678u);
  EXPECT_EQ(file.ReadByte(), 0xFF);
  EXPECT_EQ(file.calls, Repeat("read 1", 7));
}

// Two words, a long and two single bytes make ten writes. The argument of WriteByte is cut to 8
// bits, so 0x1234 leaves 0x34 and -1 leaves 0xFF.
TEST(GenFileHelpers, WritesAreLittleEndianOneByteEach) {
  MemoryFile file;
  file.WriteWord(0xFFFF);
  file.WriteWord(0x02E0);
  file.WriteLong(0x12345678);
  file.WriteByte(0x1234);  // only the low 8 bits
  file.WriteByte(-1);
  EXPECT_EQ(file.written, (Bytes{0xFF, 0xFF, 0xE0, 0x02, 0x78, 0x56, 0x34, 0x12, 0x34, 0xFF}));
  EXPECT_EQ(file.calls, Repeat("write 1", 10));
}

// The word takes its low byte 0x34 from the file and its high byte from past the end, which gives
// 0x0034. A caller cannot tell such a zero from one stored in the file.
TEST(GenFileHelpers, ABytePastTheEndReadsAsZero) {
  MemoryFile file({0x34});
  EXPECT_EQ(file.ReadWord(), 0x0034);
  EXPECT_EQ(file.ReadLong(), 0u);
  EXPECT_EQ(file.ReadByte(), 0);
}

// The helpers do not give up after the first refusal: one byte and one word still make three
// reads, a word and a long still make six writes.
TEST(GenFileHelpers, RefusedTransfersGiveZeroAndDoNotStopTheHelper) {
  MemoryFile file({0x12, 0x34});
  file.refuseReads = true;
  file.refuseWrites = true;
  EXPECT_EQ(file.ReadByte(), 0);
  EXPECT_EQ(file.ReadWord(), 0);
  file.WriteWord(0x02E0);
  file.WriteLong(0x12345678);
  EXPECT_EQ(file.calls, (std::vector<std::string>{"read 1", "read 1", "read 1", "write 1", "write 1", "write 1",
                                                   "write 1", "write 1", "write 1"}));
}

// The refused seek of -3 leaves the position alone, so the accepted one of 258 ends at 258 and not
// at 255.
TEST(GenFileHelpers, SkipSeeksFromTheCurrentPositionAndPassesTheResultOn) {
  MemoryFile file;
  file.seekResult = 0;
  EXPECT_EQ(file.Skip(-3), 0);
  file.seekResult = 1;
  EXPECT_EQ(file.Skip(258), 1);
  EXPECT_EQ(file.GetPos(), 258);
  EXPECT_EQ(file.calls, (std::vector<std::string>{"seek -3 from " + std::to_string(SEEK_CUR),
                                                   "seek 258 from " + std::to_string(SEEK_CUR)}));
}

// The identity of whatever a descriptor stands for.
file::FileId DescriptorIdentity(int descriptor) {
  // Device and inode together name a file, whatever path or descriptor led to it.
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return {};
  return {status.st_dev, status.st_ino, true};
}

// The descriptor the next open gets: the system always hands out the lowest free one.
int LowestFreeDescriptor() {
  // The probe is closed at once so that its number is free again. The answer holds only until
  // something else opens or closes a descriptor, so tests that use it confirm it with
  // DescriptorIdentity after their own open.
  const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (probe >= 0) ::close(probe);
  return probe;
}

class FileTest : public testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir.File(name); }
  // Writes the file and returns its path.
  std::string Make(const std::string& name, const Bytes& bytes) const {
    dir.Write(name, bytes);
    return Path(name);
  }

  // googletest builds a new fixture for each test, so no test sees another's files.
  TempDir dir;
};

TEST_F(FileTest, OpenReadMeasuresTheLengthAndStartsAtTheBeginning) {
  Bytes bytes(300);
  // Starts at 1 so that the first byte cannot be mistaken for the 0 that ReadByte gives when
  // nothing was read.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i + 1);
  file::CFile file;
  ASSERT_EQ(file.OpenRead(Make("game.xex", bytes).c_str()), 1);
  EXPECT_EQ(file.GetLength(), 300);
  EXPECT_EQ(file.ReadByte(), 1);
  EXPECT_EQ(file.GetPos(), 1);
  EXPECT_EQ(file.LastWasWrite(), 0);
  EXPECT_EQ(file.WriteFailed(), 0);
}

TEST_F(FileTest, OpenReadOfAnEmptyFileSucceedsWithLengthZero) {
  file::CFile file;
  ASSERT_EQ(file.OpenRead(Make("empty.xex", {}).c_str()), 1);
  EXPECT_EQ(file.GetLength(), 0);
  uint8_t byte = 0x5A;
  int got = 99;
  // Reading at the end counts as success: the result is 1, the count is 0 and the buffer keeps its
  // old value.
  EXPECT_EQ(file.Read(&byte, 1, &got), 1);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(byte, 0x5A);
  EXPECT_EQ(file.GetPos(), 0);
  EXPECT_EQ(file.ReadWord(), 0);
}

TEST_F(FileTest, OpenReadRefusesWhatIsNoRegularFileAndStaysReusable) {
  const std::string fifo = Path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string missing = Path("missing.xex");
  const std::string good = Make("good.xex", {0x42});
  const std::string inFile = good + "/x.xex";
  struct Case {
    const char* what;
    const char* name;
    file::OpenFailure why;
    int error;  // checked for OpenFailure::System only
  };
  // System means that the open call itself was refused and errno tells why. NotRegularFile covers
  // things that exist but are no plain file, so no errno is compared for them.
  const Case cases[] = {
      {"missing file", missing.c_str(), file::OpenFailure::System, ENOENT},
      {"file taken for a directory", inFile.c_str(), file::OpenFailure::System, ENOTDIR},
      {"directory", dir.path().c_str(), file::OpenFailure::NotRegularFile, 0},
      {"FIFO without a writer", fifo.c_str(), file::OpenFailure::NotRegularFile, 0},
      {"character device", "/dev/null", file::OpenFailure::NotRegularFile, 0},
      {"null name", nullptr, file::OpenFailure::System, EFAULT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    file::CFile file;
    // Waiting for a FIFO's writer would hang here; the alarm ends the run instead.
    ::alarm(10);
    EXPECT_EQ(file.OpenRead(c.name), 0);
    ::alarm(0);
    EXPECT_EQ(file.WhyOpenFailed(), c.why);
    if (c.why == file::OpenFailure::System) {
      EXPECT_EQ(file.OpenErrno(), c.error);
    }
    EXPECT_FALSE(file.Identity().known);
    // The refused open left no handle, so Read fails before it sets the count, which must keep its
    // 99.
    int got = 99;
    uint8_t byte = 0;
    EXPECT_EQ(file.Read(&byte, 1, &got), 0);
    EXPECT_EQ(got, 99);
    // The same object is used again, so a refused open must leave nothing behind that blocks or
    // colours the next one.
    ASSERT_EQ(file.OpenRead(good.c_str()), 1);
    EXPECT_EQ(file.WhyOpenFailed(), file::OpenFailure::None);
    EXPECT_EQ(file.GetLength(), 1);
    EXPECT_EQ(file.ReadByte(), 0x42);
  }
}

TEST_F(FileTest, OpenReadTakesLengthsUpTo32Bits) {
  // Sparse files: nothing is written but their size.
  const std::string largest = Make("largest.xex", {});
  const std::string beyond = Make("beyond.xex", {});
  // 0x7FFFFFFF is the largest length that the int32_t of GetLength can hold; a file one byte
  // longer has to be refused rather than reported as negative.
  if (::truncate(largest.c_str(), 0x7FFFFFFF) != 0 || ::truncate(beyond.c_str(), 0x80000000) != 0) {
    GTEST_SKIP() << "the file system takes no 2 GiB file";
  }
  file::CFile file;
  EXPECT_EQ(file.OpenRead(beyond.c_str()), 0);
  EXPECT_EQ(file.WhyOpenFailed(), file::OpenFailure::Beyond2GiB);
  ASSERT_EQ(file.OpenRead(largest.c_str()), 1);
  EXPECT_EQ(file.GetLength(), 0x7FFFFFFF);
}

// The permission bits of new files exactly, whatever the caller's umask.
class NoUmask {
 public:
  // umask returns the mask it replaces, which is kept for the destructor. The mask belongs to the
  // whole process, so it has to be put back when the test ends.
  NoUmask() : saved(::umask(0)) {}
  ~NoUmask() { ::umask(saved); }
  // A copy would put the mask back a second time, at some later moment, so copying is ruled out.
  NoUmask(const NoUmask&) = delete;
  NoUmask& operator=(const NoUmask&) = delete;

 private:
  mode_t saved;
};

TEST_F(FileTest, OpenWriteCreatesAnOrdinaryFileForEveryoneToRead) {
  const NoUmask noUmask;
  file::CFile file;
  ASSERT_EQ(file.OpenWrite(Path("new.xex").c_str()), 1);
  EXPECT_EQ(file.GetLength(), 0);
  struct stat status {};
  ASSERT_EQ(::stat(Path("new.xex").c_str(), &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode));
  // With a usual umask of 022 this would read 0644, hence NoUmask above. The mask 07777 also shows
  // any set-user-ID, set-group-ID or sticky bit.
  EXPECT_EQ(status.st_mode & 07777, 0666u);
}

TEST_F(FileTest, OpenWriteTruncatesAndTheLengthStaysZeroWhileWriting) {
  const std::string name = Make("out.xex", Bytes(10, 0xAA));
  file::CFile file;
  ASSERT_EQ(file.OpenWrite(name.c_str()), 1);
  EXPECT_EQ(file.GetLength(), 0);
  // The ten old bytes are gone as soon as the file is open, before anything is written.
  EXPECT_TRUE(dir.Read("out.xex").empty());
  file.WriteWord(0xFFFF);
  const uint8_t data[] = {0x00, 0x20, 0x01, 0x20, 0xEA};
  int put = 0;
  EXPECT_EQ(file.Write(data, 5, &put), 1);
  EXPECT_EQ(put, 5);
  // Two bytes of the word and five of the block. GetLength still says 0 because it gives the
  // length found at opening, not the current one.
  EXPECT_EQ(file.GetPos(), 7);
  EXPECT_EQ(file.GetLength(), 0);
  // Opened for reading and writing: what was written reads back.
  EXPECT_EQ(file.Seek(0, SEEK_SET), 1);
  EXPECT_EQ(file.ReadWord(), 0xFFFF);
  file.Close();
  EXPECT_EQ(dir.Read("out.xex"), (Bytes{0xFF, 0xFF, 0x00, 0x20, 0x01, 0x20, 0xEA}));
}

TEST_F(FileTest, OpenWriteRefusalsCreateNothingAndLeaveTheObjectReusable) {
  const std::string inMissingDir = Path("none/out.xex");
  struct Case {
    const char* what;
    const char* name;
    int error;
  };
  // Here a directory fails in the system call with EISDIR, while OpenRead reports one as
  // NotRegularFile.
  const Case cases[] = {
      {"directory", dir.path().c_str(), EISDIR},
      {"directory that does not exist", inMissingDir.c_str(), ENOENT},
      {"null name", nullptr, EFAULT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    file::CFile file;
    EXPECT_EQ(file.OpenWrite(c.name), 0);
    EXPECT_EQ(file.WhyOpenFailed(), file::OpenFailure::System);
    EXPECT_EQ(file.OpenErrno(), c.error);
    EXPECT_FALSE(file.Identity().known);
    ASSERT_EQ(file.OpenWrite(Path("good.xex").c_str()), 1);
    EXPECT_EQ(file.WhyOpenFailed(), file::OpenFailure::None);
    file.WriteByte(0x42);
    file.Close();
    EXPECT_EQ(dir.Read("good.xex"), Bytes{0x42});
  }
  // Only good.xex, which each case writes anew. A refused open that had created a file would raise
  // the count.
  EXPECT_EQ(dir.Files().size(), 1u);
}

// An open object refuses another open of either kind until it is closed. The four pairs check that
// the first file stays in use, with its length, identity and position.
TEST_F(FileTest, OpeningAnOpenObjectAgainChangesNothing) {
  enum class Open { Read, Write };
  const std::pair<Open, Open> cases[] = {
      {Open::Read, Open::Read}, {Open::Read, Open::Write}, {Open::Write, Open::Read}, {Open::Write, Open::Write}};
  for (const auto& [first, second] : cases) {
    SCOPED_TRACE(testing::Message() << "first " << (first == Open::Read ? "read" : "write") << ", then "
                                    << (second == Open::Read ? "read" : "write"));
    const std::string name = Make("first.xex", {0x10, 0x20, 0x30, 0x40});
    const std::string other = Make("other.xex", {1, 2, 3});
    file::CFile file;
    ASSERT_EQ(first == Open::Read ? file.OpenRead(name.c_str()) : file.OpenWrite(name.c_str()), 1);
    const int32_t length = file.GetLength();
    if (first == Open::Read) {
      EXPECT_EQ(file.ReadByte(), 0x10);
    } else {
      file.WriteByte(0xAA);
    }
    EXPECT_EQ(file.GetPos(), 1);
    const file::FileId identity = file.Identity();

    EXPECT_EQ(second == Open::Read ? file.OpenRead(other.c_str()) : file.OpenWrite(other.c_str()), 0);
    // The refusal returns 0 but records no reason, so WhyOpenFailed alone does not reveal it.
    EXPECT_EQ(file.WhyOpenFailed(), file::OpenFailure::None);
    EXPECT_TRUE(file::SameFile(file.Identity(), identity));
    EXPECT_EQ(file.GetLength(), length);
    // Opening for writing truncates, so unchanged content proves that the second open was turned
    // away before it reached the system.
    EXPECT_EQ(dir.Read("other.xex"), (Bytes{1, 2, 3}));
    if (first == Open::Read) {
      // The second byte of the first file: both the handle and the position outlived the refused
      // open.
      EXPECT_EQ(file.ReadByte(), 0x20);
      EXPECT_EQ(file.GetPos(), 2);
    } else {
      file.WriteByte(0xBB);
      EXPECT_EQ(file.GetPos(), 2);
      file.Close();
      EXPECT_EQ(dir.Read("first.xex"), (Bytes{0xAA, 0xBB}));
    }
  }
}

TEST_F(FileTest, PositionFollowsEveryTransferAndSeek) {
  file::CFile file;
  ASSERT_EQ(file.OpenRead(Make("in.xex", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}).c_str()), 1);
  std::array<uint8_t, 4> buffer{};
  int got = 0;
  EXPECT_EQ(file.Read(buffer.data(), 3, &got), 1);
  EXPECT_EQ(got, 3);
  EXPECT_EQ(file.GetPos(), 3);
  EXPECT_EQ(file.Read(buffer.data(), 4, &got), 1);
  EXPECT_EQ(buffer, (std::array<uint8_t, 4>{3, 4, 5, 6}));
  EXPECT_EQ(file.GetPos(), 7);

  EXPECT_EQ(file.Seek(2, SEEK_SET), 1);
  EXPECT_EQ(file.GetPos(), 2);
  EXPECT_EQ(file.ReadByte(), 2);
  // Skip counts from the position after the last read: 3 + 4 is 7, and the -2 below then leads to
  // byte 5.
  EXPECT_EQ(file.Skip(4), 1);
  EXPECT_EQ(file.GetPos(), 7);
  EXPECT_EQ(file.Skip(-2), 1);
  EXPECT_EQ(file.ReadByte(), 5);

  // A short read and a read at the end are no failures; the position stays at the end.
  EXPECT_EQ(file.Seek(-1, SEEK_END), 1);
  EXPECT_EQ(file.GetPos(), 9);
  EXPECT_EQ(file.Read(buffer.data(), 4, &got), 1);
  EXPECT_EQ(got, 1);
  EXPECT_EQ(file.GetPos(), 10);
  EXPECT_EQ(file.Read(buffer.data(), 4, &got), 1);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(file.GetPos(), 10);
  EXPECT_EQ(file.ReadByte(), 0);
  EXPECT_EQ(file.GetPos(), 10);

  // A seek the system refuses still returns 1 and leaves -1.
  EXPECT_EQ(file.Seek(-5, SEEK_SET), 1);
  EXPECT_EQ(file.GetPos(), -1);
  // A position beyond the ten bytes of the file is allowed, and an absolute seek also recovers
  // from the -1 left by the refused one.
  EXPECT_EQ(file.Seek(20, SEEK_SET), 1);
  EXPECT_EQ(file.GetPos(), 20);
}

TEST_F(FileTest, ReadsAcrossTheReadAheadGiveTheFileInOrder) {
  // Small reads come from the read-ahead, large ones straight from the file;
  // either way the bytes and the position are those of a plain sequence of reads.
  Bytes bytes(200'000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 131 + i / 251);
  file::CFile file;
  ASSERT_EQ(file.OpenRead(Make("big.xex", bytes).c_str()), 1);
  Bytes read;
  // The first three counts add up to exactly 65,536, and the later ones mix small and large reads.
  // The seventh finds only 64,457 of its 65,536 bytes left, so the last one gets nothing.
  for (const int count : {1, 2, 65'533, 3, 70'000, 4, 65'536, 100}) {
    Bytes chunk(static_cast<std::size_t>(count));
    int got = 0;
    ASSERT_EQ(file.Read(chunk.data(), count, &got), 1);
    chunk.resize(static_cast<std::size_t>(got));
    read.insert(read.end(), chunk.begin(), chunk.end());
    EXPECT_EQ(file.GetPos(), static_cast<int32_t>(read.size()));
  }
  EXPECT_EQ(read, Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(read.size())));
  // All 200,000 bytes have been read by now, so this lands on byte 100,000. The position must be
  // the caller's, whatever the read-ahead had fetched.
  EXPECT_EQ(file.Skip(-100'000), 1);
  EXPECT_EQ(file.GetPos(), static_cast<int32_t>(read.size()) - 100'000);
  EXPECT_EQ(file.ReadByte(), bytes[read.size() - 100'000]);
}

TEST_F(FileTest, LastWasWriteFollowsTheMostRecentTransfer) {
  file::CFile file;
  ASSERT_EQ(file.OpenWrite(Path("out.xex").c_str()), 1);
  EXPECT_EQ(file.LastWasWrite(), 0);
  file.WriteWord(0x02E0);
  EXPECT_EQ(file.LastWasWrite(), 1);
  int got = 99;
  uint8_t byte = 0;
  EXPECT_EQ(file.Read(&byte, 1, &got), 1);  // at the end: nothing read
  EXPECT_EQ(got, 0);
  EXPECT_EQ(file.LastWasWrite(), 0);
  file.WriteWord(0x02E1);
  EXPECT_EQ(file.Seek(0, SEEK_SET), 1);  // a seek is no transfer
  EXPECT_EQ(file.LastWasWrite(), 1);

  // A null buffer makes the system refuse the transfer.
  EXPECT_EQ(file.Read(nullptr, 4, &got), 0);
  EXPECT_EQ(got, -1);
  EXPECT_EQ(file.GetPos(), 0);
  EXPECT_EQ(file.LastWasWrite(), 0);
  EXPECT_EQ(file.WriteFailed(), 0);

  EXPECT_EQ(file.ReadWord(), 0x02E0);
  // Replaces the low byte of the second word, at offset 2, and is the write that LastWasWrite
  // still reports below.
  file.WriteByte(0x12);
  EXPECT_EQ(file.GetPos(), 3);
  int put = 99;
  // A refused write sets WriteFailed but moves neither the position nor the bytes already written.
  EXPECT_EQ(file.Write(nullptr, 4, &put), 0);
  EXPECT_EQ(put, -1);
  EXPECT_EQ(file.GetPos(), 3);
  EXPECT_EQ(file.LastWasWrite(), 1);
  EXPECT_EQ(file.WriteFailed(), 1);

  file.Close();
  EXPECT_EQ(file.LastWasWrite(), 0);
  EXPECT_EQ(dir.Read("out.xex"), (Bytes{0xE0, 0x02, 0x12, 0x02}));
}

// Without a handle the object returns 0 and leaves count and buffer as they were, so a caller that
// ignores the result would use an old count. It does not count as a write failure either.
TEST_F(FileTest, TransfersOnAClosedObjectFailAndLeaveTheCountAlone) {
  file::CFile written;
  ASSERT_EQ(written.OpenWrite(Path("out.xex").c_str()), 1);
  written.WriteWord(0xFFFF);
  written.Close();
  file::CFile neverOpened;
  const std::pair<const char*, file::CFile*> cases[] = {{"never opened", &neverOpened}, {"closed", &written}};
  for (const auto& [what, file] : cases) {
    SCOPED_TRACE(what);
    uint8_t byte = 0x5A;
    int count = 12345;
    EXPECT_EQ(file->Read(&byte, 1, &count), 0);
    EXPECT_EQ(count, 12345);
    EXPECT_EQ(byte, 0x5A);
    EXPECT_EQ(file->Write(&byte, 1, &count), 0);
    EXPECT_EQ(count, 12345);
    EXPECT_EQ(file->LastWasWrite(), 0);
    EXPECT_EQ(file->WriteFailed(), 0);
    EXPECT_FALSE(file->Identity().known);
    // There is no handle to seek on.
    EXPECT_EQ(file->Seek(0, SEEK_SET), 1);
    EXPECT_EQ(file->GetPos(), -1);
  }
  EXPECT_EQ(dir.Read("out.xex"), (Bytes{0xFF, 0xFF}));
}

TEST_F(FileTest, AClosedObjectOpensAgainForReadingOrWriting) {
  const std::string in = Make("in.xex", {0xFF, 0xFF});
  file::CFile file;
  ASSERT_EQ(file.OpenRead(in.c_str()), 1);
  EXPECT_EQ(file.ReadWord(), 0xFFFF);
  file.Close();
  ASSERT_EQ(file.OpenWrite(Path("out.xex").c_str()), 1);
  // Each open measures the length afresh: 0 for the new output, then 2 when the same file is
  // opened for reading.
  EXPECT_EQ(file.GetLength(), 0);
  file.WriteWord(0x02E0);
  file.Close();
  ASSERT_EQ(file.OpenRead(Path("out.xex").c_str()), 1);
  EXPECT_EQ(file.GetLength(), 2);
  EXPECT_EQ(file.ReadWord(), 0x02E0);
}

// After a close the system may give the same descriptor number to another file, so a second close
// of the old number would hit that file. The test forces this reuse and checks that the other file
// stays open.
TEST_F(FileTest, CloseTwiceOrCloseAndDestroyClosesTheHandleOnce) {
  const std::string a = Make("a.xex", {0x11});
  const std::string b = Make("b.xex", {0x22, 0x33, 0x44});
  const int descriptor = LowestFreeDescriptor();
  ASSERT_GE(descriptor, 0);
  file::CFile other;
  {
    file::CFile first;
    ASSERT_EQ(first.OpenRead(a.c_str()), 1);
    // Confirms that first really got the predicted number; otherwise the test would prove nothing.
    ASSERT_TRUE(file::SameFile(DescriptorIdentity(descriptor), file::IdentifyPath(a.c_str())));
    first.Close();
    // other now holds the descriptor that first gave back.
    ASSERT_EQ(other.OpenRead(b.c_str()), 1);
    ASSERT_TRUE(file::SameFile(DescriptorIdentity(descriptor), file::IdentifyPath(b.c_str())));
    first.Close();
    EXPECT_EQ(other.ReadByte(), 0x22);
  }
  // Asks the descriptor itself after first is destroyed, since the read below might be served from
  // the read-ahead even if the handle were gone.
  EXPECT_TRUE(file::SameFile(DescriptorIdentity(descriptor), file::IdentifyPath(b.c_str())));
  uint8_t byte = 0;
  int got = 0;
  EXPECT_EQ(other.Read(&byte, 1, &got), 1);
  EXPECT_EQ(got, 1);
  EXPECT_EQ(byte, 0x33);
}

TEST_F(FileTest, WriteFailedReportsARefusedWriteUntilTheNextOpen) {
  // /dev/full is a Linux device that refuses all writes as if the disk were full, so the test is
  // skipped where it is missing.
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no writable /dev/full";
  file::CFile file;
  ASSERT_EQ(file.OpenWrite("/dev/full"), 1);
  EXPECT_EQ(file.WriteFailed(), 0);
  // The helper passes the failure on to no one; WriteFailed keeps it.
  file.WriteWord(0xFFFF);
  EXPECT_EQ(file.WriteFailed(), 1);
  EXPECT_EQ(file.LastWasWrite(), 0);
  const uint8_t data[] = {1, 2, 3};
  int put = 99;
  EXPECT_EQ(file.Write(data, 3, &put), 0);
  EXPECT_EQ(put, -1);
  // The caller asks after closing.
  file.Close();
  // Close must not wipe the failure; only the next open does, as the lines below check.
  EXPECT_EQ(file.WriteFailed(), 1);

  ASSERT_EQ(file.OpenWrite(Path("out.xex").c_str()), 1);
  EXPECT_EQ(file.WriteFailed(), 0);
  file.WriteWord(0xFFFF);
  file.Close();
  EXPECT_EQ(file.WriteFailed(), 0);
}

TEST_F(FileTest, WriteFailedReportsAFailedClose) {
  const int descriptor = LowestFreeDescriptor();
  ASSERT_GE(descriptor, 0);
  file::CFile file;
  const std::string name = Path("out.xex");
  ASSERT_EQ(file.OpenWrite(name.c_str()), 1);
  ASSERT_TRUE(file::SameFile(DescriptorIdentity(descriptor), file::IdentifyPath(name.c_str())));
  file.WriteWord(0xFFFF);
  EXPECT_EQ(file.WriteFailed(), 0);
  // Closed behind the object's back, the descriptor makes its own close fail.
  ASSERT_EQ(::close(descriptor), 0);
  file.Close();
  EXPECT_EQ(file.WriteFailed(), 1);
}

// Past the limit the system writes what fits and refuses the rest, as a disk
// does when it fills up. Returns the limit as it was.
rlimit LimitFileSize(rlim_t bytes) {
  // By default SIGXFSZ ends the process that writes past the limit. With the signal ignored, the
  // write returns an error instead.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limit = saved;
  // Only the soft limit is lowered; the hard one stays, so the process may raise the limit again
  // afterwards.
  limit.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  return saved;
}

// In a child process: writes 20 bytes under a file size limit of 10, prints
// what the file reports and ends the process.
[[noreturn]] void WriteShortAndReport(const std::string& name) {
  const rlimit saved = LimitFileSize(10);
  file::CFile file;
  file.OpenWrite(name.c_str());
  const std::array<uint8_t, 20> data{};
  int put = 0;
  // Ten of the 20 bytes fit, and the system reports that as a short write, not as an error.
  const int result = file.Write(data.data(), 20, &put);
  // Standard error may be a file too.
  ::setrlimit(RLIMIT_FSIZE, &saved);
  console::ErrF("result %d put %d pos %d last %d failed %d\n", result, put, static_cast<int>(file.GetPos()),
                file.LastWasWrite(), file.WriteFailed());
  // Ends the child with status 0 without running destructors or exit handlers, so the test run
  // copied into it does not go on.
  std::_Exit(0);
}

using FileDeathTest = FileTest;

// A short write still returns 1, so the result alone hides the loss; put and WriteFailed show it.
// The child's file stays on disk, which lets the parent check that it holds ten bytes.
TEST_F(FileDeathTest, WriteFailedReportsAWriteThatFellShort) {
  const std::string name = Path("short.xex");
  EXPECT_EXIT(WriteShortAndReport(name), testing::ExitedWithCode(0), "result 1 put 10 pos 10 last 1 failed 1");
  EXPECT_EQ(dir.Read("short.xex").size(), 10u);
}

// In a child process: gathers 16 bytes in short writes under a file size limit
// of 10, closes the file, prints what it reports and ends the process.
[[noreturn]] void GatherShortAndReport(const std::string& name) {
  const rlimit saved = LimitFileSize(10);
  file::CFile file;
  file.OpenWrite(name.c_str());
  // Eight words make 16 bytes, six more than the limit lets through.
  for (int word = 0; word < 8; ++word) file.WriteWord(0x1234);
  // Has to be read before Close: the words are still gathered, so nothing has failed yet and the
  // position already counts all 16 bytes.
  const int failedBeforeClose = file.WriteFailed();
  const int32_t pos = file.GetPos();
  file.Close();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  console::ErrF("pos %d failed %d then %d\n", static_cast<int>(pos), failedBeforeClose, file.WriteFailed());
  std::_Exit(0);
}

// The loss appears only when Close writes out the gathered bytes. Code that asks WriteFailed
// before closing would take this file for complete.
TEST_F(FileDeathTest, WriteFailedReportsAGatheredWriteThatFellShortAtClose) {
  const std::string name = Path("short.xex");
  EXPECT_EXIT(GatherShortAndReport(name), testing::ExitedWithCode(0), "pos 16 failed 0 then 1");
  EXPECT_EQ(dir.Read("short.xex").size(), 10u);
}

TEST_F(FileTest, GatheredWritesReachTheFileBeforeEveryReadSeekLongerWriteAndClose) {
  file::CFile file;
  ASSERT_EQ(file.OpenWrite(Path("out.xex").c_str()), 1);
  file.WriteWord(0xFFFF);
  file.WriteWord(0x2000);
  EXPECT_EQ(file.GetPos(), 4);
  // The object already counts four bytes, but a reader that opens the file on its own finds none
  // of them yet.
  EXPECT_EQ(dir.Read("out.xex"), Bytes{});
  // The gathered bytes belong at offset 0, so they must be written out before the position moves
  // to 2.
  EXPECT_EQ(file.Seek(2, SEEK_SET), 1);
  EXPECT_EQ(dir.Read("out.xex"), (Bytes{0xFF, 0xFF, 0x00, 0x20}));
  file.WriteByte(0x10);
  // The byte 0x10 went to offset 2, so reading goes on at offset 3 and finds the 0x20 written
  // earlier.
  EXPECT_EQ(file.ReadByte(), 0x20);
  EXPECT_EQ(dir.Read("out.xex"), (Bytes{0xFF, 0xFF, 0x10, 0x20}));
  file.WriteWord(0x2003);
  const Bytes block(0x20, 0x60);
  int put = 0;
  // The block must not overtake the word 0x2003 still gathered at offsets 4 and 5. It follows at
  // offset 6, which makes the position 6 + 0x20.
  EXPECT_EQ(file.Write(block.data(), static_cast<int>(block.size()), &put), 1);
  EXPECT_EQ(put, 0x20);
  EXPECT_EQ(file.GetPos(), 6 + 0x20);
  file.WriteByte(0xEA);
  file.Close();
  EXPECT_EQ(file.WriteFailed(), 0);
  EXPECT_EQ(dir.Read("out.xex"), Join({{0xFF, 0xFF, 0x10, 0x20, 0x03, 0x20}, block, {0xEA}}));
}

TEST_F(FileTest, IdentityTellsTheSameFileUnderAnotherNameFromADifferentFile) {
  const std::string game = Make("game.xex", {0xFF, 0xFF});
  const std::string copy = Make("copy.xex", {0xFF, 0xFF});
  const std::string hard = Path("hard.xex");
  const std::string soft = Path("soft.xex");
  const std::string missing = Path("missing.xex");
  ASSERT_EQ(::link(game.c_str(), hard.c_str()), 0);
  ASSERT_EQ(::symlink(game.c_str(), soft.c_str()), 0);
  file::CFile file;
  ASSERT_EQ(file.OpenRead(game.c_str()), 1);
  const file::FileId identity = file.Identity();
  ASSERT_TRUE(identity.known);

  struct Case {
    const char* what;
    const std::string& name;
    bool same;
  };
  const Case cases[] = {
      {"the same name", game, true},
      {"a hard link", hard, true},
      {"a symbolic link", soft, true},
      {"a copy", copy, false},
      {"a missing file", missing, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both orders are compared, because the answer must not depend on which side is unknown. The
    // copy has the same bytes but an inode of its own, so it counts as a different file.
    EXPECT_EQ(file::SameFile(identity, file::IdentifyPath(c.name.c_str())), c.same);
    EXPECT_EQ(file::SameFile(file::IdentifyPath(c.name.c_str()), identity), c.same);
    file::CFile another;
    // The missing file does not open and skips this check.
    if (another.OpenRead(c.name.c_str())) {
      EXPECT_EQ(file::SameFile(another.Identity(), identity), c.same);
    }
  }

  EXPECT_FALSE(file::IdentifyPath(missing.c_str()).known);
  EXPECT_FALSE(file::IdentifyPath(nullptr).known);
  // Two unknown identities are no proof of one file.
  EXPECT_FALSE(file::SameFile(file::IdentifyPath(missing.c_str()), file::IdentifyPath(missing.c_str())));
  file.Close();
  EXPECT_FALSE(file.Identity().known);
  // A closed object has no known identity, so it does not even match itself.
  EXPECT_FALSE(file::SameFile(file.Identity(), file.Identity()));
}

TEST_F(FileTest, IdentityOfAFileOpenedForWriting) {
  const std::string name = Path("out.xex");
  file::CFile file;
  ASSERT_EQ(file.OpenWrite(name.c_str()), 1);
  EXPECT_TRUE(file::SameFile(file.Identity(), file::IdentifyPath(name.c_str())));
  // Both files are empty and exist at the same time, so only their identities tell them apart.
  EXPECT_FALSE(file::SameFile(file.Identity(), file::IdentifyPath(Make("other.xex", {}).c_str())));
}

}  // namespace
