#include "file/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "file/File.h"
#include "file/OpenFailure.h"

namespace {

// Closes the descriptor on every way out.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

int Refuse(std::string& reason, OpenFailure why, int error) {
  reason = OpenFailureText(why, error);
  return 0;
}

}  // namespace

// Plain system calls rather than a CFile, whose open also measures the length
// by seeking and sets up a read-ahead buffer: four calls more a file, which a
// collection of small files pays with a fifth of its time. The refusals are
// those of CFile::OpenRead.
int ReadWholeFile(const char* name, std::vector<uint8_t>& bytes, std::string& reason) {
  Descriptor file;
  // Non-blocking, so that opening a FIFO without a writer does not hang.
  do file.fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  while (file.fd < 0 && errno == EINTR);
  if (file.fd < 0) return Refuse(reason, OpenFailure::System, errno);
  struct stat status {};
  if (::fstat(file.fd, &status) != 0) return Refuse(reason, OpenFailure::System, errno);
  if (!S_ISREG(status.st_mode)) return Refuse(reason, OpenFailure::NotRegularFile, 0);
  if (status.st_size > std::numeric_limits<int32_t>::max()) return Refuse(reason, OpenFailure::Beyond2GiB, 0);

  bytes.resize(static_cast<std::size_t>(status.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(file.fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Refuse(reason, OpenFailure::System, errno);
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  // A file that says it is empty may hold bytes all the same, as the files
  // under /proc do: it is read to its end, as far as a file may go.
  if (status.st_size == 0) {
    constexpr std::size_t chunk = 1 << 16;
    for (;;) {
      if (bytes.size() >= static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        return Refuse(reason, OpenFailure::Beyond2GiB, 0);
      const std::size_t at = bytes.size();
      bytes.resize(at + chunk);
      const ssize_t got = ::read(file.fd, bytes.data() + at, chunk);
      if (got < 0 && errno == EINTR) {
        bytes.resize(at);
        continue;
      }
      if (got < 0) return Refuse(reason, OpenFailure::System, errno);
      bytes.resize(at + static_cast<std::size_t>(got));
      if (got == 0) break;
    }
  }
  return 1;
}
