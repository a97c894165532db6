#include "file/FileReading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "file/File.h"
#include "file/OpenFailure.h"

namespace file {

namespace {

constexpr uint64_t lengthLimit = std::numeric_limits<int32_t>::max();

bool Refuse(std::string& reason, OpenFailure why, int error) {
  reason = OpenFailureText(why, error);
  return false;
}

}  // namespace

FileReading::~FileReading() {
  if (fd >= 0) ::close(fd);
}

// Plain system calls rather than a CFile, whose open also measures the length
// by seeking and sets up a read-ahead buffer: four calls more a file, which a
// collection of small files pays with a fifth of its time.
int FileReading::Open(const char* name, std::string& reason) {
  if (fd >= 0) return 0;
  // Non-blocking, so that opening a FIFO without a writer does not hang.
  do fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return Refuse(reason, OpenFailure::System, errno);
  struct stat status {};
  if (::fstat(fd, &status) != 0) return Refuse(reason, OpenFailure::System, errno);
  if (!S_ISREG(status.st_mode)) return Refuse(reason, OpenFailure::NotRegularFile, 0);
  if (static_cast<uint64_t>(status.st_size) > lengthLimit) return Refuse(reason, OpenFailure::Beyond2GiB, 0);
  length = static_cast<uint64_t>(status.st_size);
  modified = static_cast<int64_t>(status.st_mtime);
  return 1;
}

bool FileReading::ReadMore(std::vector<uint8_t>& bytes, std::size_t most, std::string& reason) {
  if (length != 0) most = static_cast<std::size_t>(std::min<uint64_t>(most, length - std::min(position, length)));
  const std::size_t start = bytes.size();
  bytes.resize(start + most);
  std::size_t done = 0;
  while (done < most) {
    const ssize_t got = ::read(fd, bytes.data() + start + done, most - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      bytes.resize(start + done);
      return Refuse(reason, OpenFailure::System, errno);
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(start + done);
  position += done;
  return true;
}

bool FileReading::ReadRest(std::vector<uint8_t>& bytes, std::string& reason) {
  if (length != 0) return ReadMore(bytes, static_cast<std::size_t>(length - std::min(position, length)), reason);
  // A file that says it is empty may hold bytes all the same, as the files
  // under /proc do: it is read to its end, as far as a file may go.
  constexpr std::size_t chunk = 1 << 16;
  for (;;) {
    if (position >= lengthLimit) return Refuse(reason, OpenFailure::Beyond2GiB, 0);
    const uint64_t before = position;
    if (!ReadMore(bytes, chunk, reason)) return false;
    if (position - before < chunk) return true;
  }
}

std::vector<uint8_t> FileReading::Last(std::size_t count) const {
  const uint64_t from = length - std::min<uint64_t>(count, length);
  std::vector<uint8_t> bytes(static_cast<std::size_t>(length - from));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(from + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace file
