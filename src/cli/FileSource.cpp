#include "cli/FileSource.h"

#include <algorithm>
#include <cstdio>

std::span<const uint8_t> FileSource::Refill(uint32_t offset, uint32_t count) {
  buffer.resize(std::max(count, windowSize));
  int got = 0;
  file.Seek(static_cast<int32_t>(offset), SEEK_SET);
  if (!file.Read(buffer.data(), static_cast<int>(buffer.size()), &got) || got < 0) got = 0;
  window = std::span<const uint8_t>(buffer.data(), static_cast<std::size_t>(got));
  windowStart = offset;
  return window.subspan(0, std::min<std::size_t>(count, window.size()));
}
