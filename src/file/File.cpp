#include "file/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <cstdint>
#include <limits>

namespace file {

namespace {

// A directory, pipe or terminal has no length to check a load file against,
// and a file of 2 GiB or more has no 32-bit one. System leaves the reason in errno.
OpenFailure WhyNoLength(int descriptor) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return OpenFailure::System;
  if (!S_ISREG(status.st_mode)) return OpenFailure::NotRegularFile;
  if (status.st_size > std::numeric_limits<int32_t>::max()) return OpenFailure::Beyond2GiB;
  return OpenFailure::None;
}

}  // namespace

CFile::~CFile() { Close(); }

int CFile::OpenRead(const char* name) {
  if (isOpen) return 0;
  // The system's answer to a null name.
  if (name == nullptr) return FailOpen(OpenFailure::System, EFAULT);
  int descriptor;
  // Non-blocking, so that opening a FIFO without a writer does not hang.
  do descriptor = ::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) return FailOpen(OpenFailure::System, errno);
  const OpenFailure refusal = WhyNoLength(descriptor);
  if (refusal != OpenFailure::None) {
    const int error = errno;
    ::close(descriptor);
    return FailOpen(refusal, error);
  }
  ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  readAhead.reset(new (std::nothrow) uint8_t[readAheadSize]);
  return FinishOpen(descriptor);
}

int CFile::OpenWrite(const char* name) {
  if (isOpen) return 0;
  lastWasWrite = 0;
  if (name == nullptr) return FailOpen(OpenFailure::System, EFAULT);
  int descriptor;
  // A FIFO opened for reading too would take the bytes in with no reader to
  // come: it is opened for writing alone, and the open waits for its reader,
  // as the shell's > does.
  struct stat named {};
  const bool fifo = ::stat(name, &named) == 0 && S_ISFIFO(named.st_mode);
  const int access = fifo ? O_WRONLY : O_RDWR | O_CREAT | O_TRUNC;
  // An ordinary file: the umask decides who else may read it.
  do descriptor = ::open(name, access | O_CLOEXEC, 0666);
  while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) return FailOpen(OpenFailure::System, errno);
  struct stat status {};
  if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode))
    writeBuffer.reset(new (std::nothrow) uint8_t[writeBufferSize]);
  return FinishOpen(descriptor);
}

int CFile::FailOpen(OpenFailure why, int error) {
  openFailure = why;
  openErrno = error;
  return 0;
}

int CFile::FinishOpen(int descriptor) {
  handle = descriptor;
  isOpen = 1;
  writeFailed = 0;
  openFailure = OpenFailure::None;
  openErrno = 0;
  length = static_cast<int32_t>(::lseek(handle, 0, SEEK_END));
  pos = static_cast<int32_t>(::lseek(handle, 0, SEEK_SET));
  return 1;
}

int CFile::Read(void* buffer, int count, int* gotCount) {
  if (!isOpen) return 0;
  FlushWrites();
  lastWasWrite = 0;
  if (!readAhead) return ReadDirect(buffer, count, gotCount);
  if (buffer == nullptr || count < 0) {
    if (gotCount != nullptr) *gotCount = -1;
    return 0;
  }
  auto* bytes = static_cast<uint8_t*>(buffer);
  int got = TakeReadAhead(bytes, count);
  if (got < count) {
    const int rest = count - got;
    uint8_t* into = rest >= readAheadSize ? bytes + got : readAhead.get();
    const int wanted = rest >= readAheadSize ? rest : readAheadSize;
    ssize_t fresh;
    do fresh = ::read(handle, into, static_cast<std::size_t>(wanted));
    while (fresh < 0 && errno == EINTR);
    if (fresh < 0 && got == 0) {
      if (gotCount != nullptr) *gotCount = -1;
      return 0;
    }
    if (fresh > 0 && into == readAhead.get()) {
      readAheadAt = 0;
      readAheadEnd = static_cast<int>(fresh);
      got += TakeReadAhead(bytes + got, rest);
    } else if (fresh > 0) {
      got += static_cast<int>(fresh);
    }
  }
  if (gotCount != nullptr) *gotCount = got;
  pos += got;
  return 1;
}

int CFile::TakeReadAhead(uint8_t* bytes, int count) {
  const int taken = std::min(count, readAheadEnd - readAheadAt);
  std::memcpy(bytes, readAhead.get() + readAheadAt, static_cast<std::size_t>(taken));
  readAheadAt += taken;
  return taken;
}

// The system's position is ahead of pos by the bytes not yet handed out; a
// seek or a write must start from pos.
void CFile::DropReadAhead() {
  if (readAheadAt < readAheadEnd) ::lseek(handle, pos, SEEK_SET);
  readAheadAt = readAheadEnd = 0;
}

int CFile::ReadDirect(void* buffer, int count, int* gotCount) {
  ssize_t got;
  do got = ::read(handle, buffer, static_cast<std::size_t>(count));
  while (got < 0 && errno == EINTR);
  if (gotCount != nullptr) *gotCount = static_cast<int>(got);
  if (got < 0) return 0;
  pos = static_cast<int32_t>(::lseek(handle, 0, SEEK_CUR));
  return 1;
}

// A write that falls short (a full disk) is retried for the rest, so that the
// error behind it shows. Returns the bytes written, or -1 when none could be.
int64_t CFile::WriteAll(const uint8_t* bytes, int count) {
  int64_t done = 0;
  while (done < count) {
    const ssize_t put = ::write(handle, bytes + done, static_cast<std::size_t>(count - done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += put;
  }
  if (done < count) writeFailed = 1;
  return done == 0 && count > 0 ? -1 : done;
}

void CFile::FlushWrites() {
  if (writeBufferEnd == 0) return;
  WriteAll(writeBuffer.get(), writeBufferEnd);
  writeBufferEnd = 0;
}

int CFile::Write(const void* buffer, int count, int* putCount) {
  if (!isOpen) return 0;
  DropReadAhead();
  if (writeBuffer && buffer != nullptr && count >= 0 && count < gatheredLimit) {
    if (writeBufferEnd + count > writeBufferSize) FlushWrites();
    std::memcpy(writeBuffer.get() + writeBufferEnd, buffer, static_cast<std::size_t>(count));
    writeBufferEnd += count;
    pos += count;
    if (putCount != nullptr) *putCount = count;
    lastWasWrite = 1;
    return 1;
  }
  FlushWrites();
  const int64_t result = WriteAll(static_cast<const uint8_t*>(buffer), count);
  if (putCount != nullptr) *putCount = static_cast<int>(result);
  if (result < 0) return 0;
  pos = static_cast<int32_t>(::lseek(handle, 0, SEEK_CUR));
  lastWasWrite = 1;
  return 1;
}

int CFile::Seek(int32_t offset, int origin) {
  FlushWrites();
  DropReadAhead();
  pos = static_cast<int32_t>(::lseek(handle, offset, origin));
  return 1;
}

void CFile::Close() {
  FlushWrites();
  if (handle != noHandle && ::close(handle) != 0 && errno != EINTR) writeFailed = 1;
  lastWasWrite = 0;
  handle = noHandle;
  isOpen = 0;
  readAhead.reset();
  readAheadAt = readAheadEnd = 0;
  writeBuffer.reset();
}

FileId CFile::Identity() const {
  struct stat status {};
  if (!isOpen || ::fstat(handle, &status) != 0) return {};
  return {status.st_dev, status.st_ino, true};
}

}  // namespace file
