#include "batch/Extract.h"

#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <set>
#include <string_view>

#include "file/OpenFailure.h"

namespace batch {
namespace {

// Closes the descriptor on every way out.
struct Descriptor {
  int fd = -1;
  explicit Descriptor(int fd = -1) : fd(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  void Reset(int next) {
    if (fd >= 0) ::close(fd);
    fd = next;
  }
};

int Retried(auto call) {
  int result = -1;
  do result = call();
  while (result < 0 && errno == EINTR);
  return result;
}

Extracted Fail(std::string& message, const std::string& target, int error) {
  message = "Unable to write file " + target + ": " + file::SystemReason(error);
  return Extracted::Refused;
}

Extracted Through(std::string& message, const std::string& link) {
  message = "Refusing to write through the link " + link;
  return Extracted::Refused;
}

bool IsLink(int directory, const std::string& name) {
  struct stat status {};
  return ::fstatat(directory, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
}

// The directory named by the user, made as far as it is missing, links
// followed: it is where the user wants the files.
int OpenTop(const std::string& directory) {
  for (std::size_t slash = directory.find('/', 1); slash != std::string::npos; slash = directory.find('/', slash + 1)) {
    ::mkdir(directory.substr(0, slash).c_str(), 0777);
  }
  ::mkdir(directory.c_str(), 0777);
  return Retried([&] { return ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
}

// Whether the open file holds bytes, and nothing more.
bool SameBytes(int fd, std::span<const uint8_t> bytes) {
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || static_cast<uint64_t>(status.st_size) != bytes.size()) {
    return false;
  }
  uint8_t buffer[1 << 16];
  std::size_t done = 0;
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return done == bytes.size();
    const auto count = static_cast<std::size_t>(got);
    if (count > bytes.size() - done || !std::equal(buffer, buffer + count, bytes.begin() + done)) return false;
    done += count;
  }
}

// A file of that name is there: the same bytes, or a refusal.
Extracted Existing(int directory, const std::string& name, const std::string& target, std::span<const uint8_t> bytes,
                   std::string& message) {
  if (IsLink(directory, name)) return Through(message, target);
  // Never waiting on a FIFO that stands there: it is refused as any file not of the same bytes.
  const Descriptor there(
      Retried([&] { return ::openat(directory, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC); }));
  if (there.fd >= 0 && SameBytes(there.fd, bytes)) return Extracted::AlreadyThere;
  message = "Refusing to overwrite the existing file " + target;
  return Extracted::Refused;
}

Extracted Write(int fd, std::span<const uint8_t> bytes, const std::string& target, std::string& message) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return Fail(message, target, errno);
    done += static_cast<std::size_t>(put);
  }
  return Extracted::Written;
}

// A name in the folder for a file being written, its own to this process.
std::string TemporaryName() {
  static std::atomic<uint64_t> next{0};
  return ".tolvane-" + std::to_string(::getpid()) + "-" + std::to_string(next++) + ".part";
}

// The file is written under a name of its own, and takes its name only once
// whole and only where no file has it: a run cut short leaves no part of a
// file under its name, and a file that another worker is writing (a source
// named twice) is compared only once it is whole.
Extracted WriteInPlace(int folder, const std::string& name, const std::string& target, std::span<const uint8_t> bytes,
                std::string& message) {
  std::string temporary;
  Descriptor file;
  for (int tries = 0; file.fd < 0; ++tries) {
    temporary = TemporaryName();
    file.fd = Retried([&] {
      return ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    });
    if (file.fd < 0 && (errno != EEXIST || tries == 100)) return Fail(message, target, errno);
  }
  Extracted written = Write(file.fd, bytes, target, message);
  const int fd = file.fd;
  file.fd = -1;
  if (::close(fd) != 0 && written == Extracted::Written) written = Fail(message, target, errno);
  if (written == Extracted::Written &&
      ::renameat2(folder, temporary.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0) {
    return Extracted::Written;
  }
  // A file system that cannot rename without replacing can still link.
  const bool linked = written == Extracted::Written && (errno == EINVAL || errno == ENOSYS) &&
                      ::linkat(folder, temporary.c_str(), folder, name.c_str(), 0) == 0;
  const int error = errno;
  ::unlinkat(folder, temporary.c_str(), 0);
  if (written != Extracted::Written || linked) return written;
  if (error == EEXIST) return Existing(folder, name, target, bytes, message);
  return Fail(message, target, error);
}

}  // namespace

std::string ExtractFolder(const std::string& name) {
  std::string folder;
  std::size_t at = 0;
  while (at <= name.size()) {
    const std::size_t end = std::min(name.find('/', at), name.size());
    const std::string part = name.substr(at, end - at);
    at = end + 1;
    if (part.empty() || part == ".") continue;
    if (!folder.empty()) folder += '/';
    folder += part == ".." ? std::string("%2E%2E") : part;
  }
  return folder;
}

Extracted ExtractFile(const std::string& directory, const std::string& relative, std::span<const uint8_t> bytes,
                      std::string& message) {
  std::string top = directory;
  while (top.size() > 1 && top.back() == '/') top.pop_back();
  const std::string target = top + "/" + relative;
  Descriptor folder(OpenTop(top));
  if (folder.fd < 0) return Fail(message, target, errno);
  // Each directory on the way from the one above it, never through a link.
  std::size_t at = 0;
  for (std::size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', at)) {
    const std::string part = relative.substr(at, slash - at);
    const std::string reached = top + "/" + relative.substr(0, slash);
    at = slash + 1;
    ::mkdirat(folder.fd, part.c_str(), 0777);
    const int next =
        Retried([&] { return ::openat(folder.fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); });
    if (next < 0) {
      const int error = errno;
      if (IsLink(folder.fd, part)) return Through(message, reached);
      return Fail(message, target, error);
    }
    folder.Reset(next);
  }
  const std::string name = relative.substr(at);
  struct stat status {};
  if (::fstatat(folder.fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
    return Existing(folder.fd, name, target, bytes, message);
  }
  return WriteInPlace(folder.fd, name, target, bytes, message);
}

std::vector<std::string> DistinctPaths(const std::vector<std::string>& paths) {
  std::set<std::string> taken(paths.begin(), paths.end());
  std::set<std::string> given;
  std::vector<std::string> distinct;
  distinct.reserve(paths.size());
  for (const std::string& path : paths) {
    std::string chosen = path;
    for (uint32_t count = 2; given.contains(chosen) || (chosen != path && taken.contains(chosen)); ++count) {
      chosen = path + "." + std::to_string(count);
    }
    given.insert(chosen);
    distinct.push_back(std::move(chosen));
  }
  return distinct;
}

}  // namespace batch
