#include "batch/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <limits>
#include <system_error>

namespace batch {
namespace {

FileBytes Unreadable(std::string reason) { return {false, {}, std::move(reason)}; }

// strerror's text, without its shared buffer.
std::string SystemReason(int error) { return std::error_code(error, std::generic_category()).message(); }

// Closes the descriptor on every way out.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

FileBytes ReadWholeFile(const std::string& name) {
  // Non-blocking, so that a FIFO without a writer does not hang the run.
  Descriptor file{-1};
  do file.fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  while (file.fd < 0 && errno == EINTR);
  if (file.fd < 0) return Unreadable(SystemReason(errno));
  struct stat status {};
  if (::fstat(file.fd, &status) != 0) return Unreadable(SystemReason(errno));
  if (S_ISDIR(status.st_mode)) return Unreadable(SystemReason(EISDIR));
  if (!S_ISREG(status.st_mode)) return Unreadable("not a regular file");
  if (status.st_size > std::numeric_limits<int32_t>::max()) return Unreadable("larger than 2 GiB");

  FileBytes result{true, {}, {}};
  result.bytes.resize(static_cast<std::size_t>(status.st_size));
  std::size_t done = 0;
  // A file that shrinks while it is read is taken as far as it goes; one that
  // grows is taken at the length it had.
  while (done < result.bytes.size()) {
    const ssize_t got = ::read(file.fd, result.bytes.data() + done, result.bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Unreadable(SystemReason(errno));
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  result.bytes.resize(done);
  return result;
}

}  // namespace batch
