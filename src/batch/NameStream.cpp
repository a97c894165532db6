#include "batch/NameStream.h"

#include <unistd.h>

#include <array>
#include <cerrno>

#include "file/OpenFailure.h"

namespace batch {
namespace {

// Longer than any path the system takes, so that a NUL-separated list shows a
// NUL within it.
constexpr std::size_t separatorDecidedAfter = 2 * 4096 + 1;

}  // namespace

bool NameStream::Read() {
  if (ended) return false;
  std::array<char, 1 << 16> chunk;
  for (;;) {
    const ssize_t got = ::read(descriptor, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failure = file::SystemReason(errno);
    if (got <= 0) {
      ended = true;
      return false;
    }
    pending.append(chunk.data(), static_cast<std::size_t>(got));
    return true;
  }
}

bool NameStream::Next(std::string& name) {
  for (;;) {
    if (separator == Separator::Unknown) {
      if (pending.find('\0') != std::string::npos) {
        separator = Separator::Nul;
      } else if (ended || pending.size() >= separatorDecidedAfter) {
        separator = Separator::Line;
      }
    }
    if (separator != Separator::Unknown) {
      const char mark = separator == Separator::Nul ? '\0' : '\n';
      const std::size_t end = pending.find(mark);
      if (end != std::string::npos || (ended && !pending.empty())) {
        name.assign(pending, 0, end == std::string::npos ? pending.size() : end);
        pending.erase(0, end == std::string::npos ? pending.size() : end + 1);
        if (name.empty()) continue;
        anyName = true;
        return true;
      }
      if (ended) return false;
    }
    if (!Read() && separator != Separator::Unknown && pending.empty()) return false;
  }
}

}  // namespace batch
