#include "cli/FileSource.h"

#include <algorithm>
#include <cstdio>

namespace cli {

std::span<const uint8_t> FileSource::Refill(uint32_t offset, uint32_t count) {
  // No more room than the rest of the file needs, and none of it cleared: a
  // small file costs a small window.
  const auto length = static_cast<uint32_t>(std::max(file.GetLength(), 0));
  const uint32_t rest = offset < length ? length - offset : 0;
  const uint32_t wanted = std::max(count, std::min(windowSize, rest));
  if (capacity < wanted) {
    buffer = std::make_unique_for_overwrite<uint8_t[]>(wanted);
    capacity = wanted;
  }
  int got = 0;
  file.Seek(static_cast<int32_t>(offset), SEEK_SET);
  if (wanted > 0 && (!file.Read(buffer.get(), static_cast<int>(wanted), &got) || got < 0)) got = 0;
  window = std::span<const uint8_t>(buffer.get(), static_cast<std::size_t>(got));
  windowStart = offset;
  return window.subspan(0, std::min<std::size_t>(count, window.size()));
}

}  // namespace cli
