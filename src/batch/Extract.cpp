#include "batch/Extract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "file/OpenFailure.h"

namespace batch {
namespace {

// Closes the descriptor on every way out.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

bool Fail(std::string& message, const std::string& target, int error) {
  message = "Unable to write file " + target + ": " + file::SystemReason(error);
  return false;
}

}  // namespace

std::string ExtractPath(const std::string& directory, const std::string& image, const std::string& path) {
  std::string target = directory;
  while (target.size() > 1 && target.back() == '/') target.pop_back();
  std::size_t at = 0;
  while (at <= image.size()) {
    const std::size_t end = std::min(image.find('/', at), image.size());
    const std::string part = image.substr(at, end - at);
    at = end + 1;
    if (part.empty() || part == ".") continue;
    target += "/" + (part == ".." ? std::string("%2E%2E") : part);
  }
  return target + "/" + path;
}

bool ExtractFile(const std::string& target, std::span<const uint8_t> bytes, std::string& message) {
  // Each directory on the way, as far as it is missing; one that cannot be
  // made shows when the file cannot be opened.
  for (std::size_t slash = target.find('/', 1); slash != std::string::npos; slash = target.find('/', slash + 1)) {
    ::mkdir(target.substr(0, slash).c_str(), 0777);
  }
  Descriptor file;
  do file.fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  while (file.fd < 0 && errno == EINTR);
  if (file.fd < 0 && errno == EEXIST) {
    message = "Refusing to overwrite the existing file " + target;
    return false;
  }
  if (file.fd < 0) return Fail(message, target, errno);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(file.fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return Fail(message, target, errno);
    done += static_cast<std::size_t>(put);
  }
  const int fd = file.fd;
  file.fd = -1;
  if (::close(fd) != 0) return Fail(message, target, errno);
  return true;
}

}  // namespace batch
