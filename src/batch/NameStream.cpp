/*
 * Cuts the bytes of a descriptor into names, reading in chunks of up to 64 KiB. Next and Ready run
 * the same loop: settle the separator, look for a complete name in the buffer, and read more only
 * when there is none. They share the buffer, its start offset and the separator, which stays fixed
 * once settled.
 */
#include "batch/NameStream.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string_view>

#include "file/OpenFailure.h"

namespace batch {

bool NameStream::Read() {
  if (ended) return false;
  // What has been given out goes before the stream is read, so that pending
  // holds no more than a read and the name it splits.
  pending.erase(0, start);
  start = 0;
  std::array<char, 1 << 16> chunk;
  for (;;) {
    const ssize_t got = ::read(descriptor, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    // A failed read also ends the stream, so the descriptor is not read again, and names already
    // buffered are still given out.
    if (got < 0) failure = file::SystemReason(errno);
    if (got <= 0) {
      ended = true;
      return false;
    }
    pending.append(chunk.data(), static_cast<std::size_t>(got));
    return true;
  }
}

void NameStream::Decide() {
  if (separator != Separator::Unknown) return;
  const std::string_view unread = std::string_view(pending).substr(start);
  // NUL is looked for first: in "a\nb\0" the line end then belongs to the name.
  if (unread.find('\0') != std::string_view::npos) {
    separator = Separator::Nul;
  } else if (ended || unread.find('\n') != std::string_view::npos) {
    separator = Separator::Line;
  }
}

std::size_t NameStream::NextNameEnd() {
  if (separator == Separator::Unknown) return std::string::npos;
  const char mark = separator == Separator::Nul ? '\0' : '\n';
  const std::size_t first = pending.find_first_not_of(mark, start);
  if (first == std::string::npos) {
    // Only separators are left, so the next read drops them all.
    start = pending.size();
    return std::string::npos;
  }
  start = first;
  return pending.find(mark, first);
}

bool NameStream::Ready() {
  for (;;) {
    Decide();
    if (ended || NextNameEnd() != std::string::npos) return true;
    pollfd waiting{descriptor, POLLIN, 0};
    const int polled = ::poll(&waiting, 1, 0);
    if (polled < 0 && errno == EINTR) continue;
    // Readable, at its end or failed: the read does not block.
    if (polled != 0) {
      Read();
    } else {
      return false;
    }
  }
}

bool NameStream::Next(std::string& name) {
  for (;;) {
    Decide();
    const std::size_t end = NextNameEnd();
    // NextNameEnd has moved start past leading separators, so what remains at the end is a last
    // name without a separator.
    if (end != std::string::npos || (ended && start < pending.size())) {
      const std::size_t stop = end == std::string::npos ? pending.size() : end;
      name.assign(pending, start, stop - start);
      start = end == std::string::npos ? pending.size() : end + 1;
      anyName = true;
      return true;
    }
    if (ended) return false;
    Read();
  }
}

}  // namespace batch
