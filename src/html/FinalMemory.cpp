#include "html/FinalMemory.h"

namespace html {

FinalMemory::FinalMemory(std::span<const xex::Segment> segments, std::span<const uint8_t> file)
    : owner(0x10000, -1), loads(0x10000, 0), memory(std::make_unique<xex::Memory>()) {
  for (std::size_t s = 0; s < segments.size(); ++s) {
    const xex::Segment& segment = segments[s];
    if (segment.IsPadding()) continue;
    for (uint32_t at = segment.first; at <= segment.last; ++at) {
      owner[at] = static_cast<int32_t>(s);
      if (loads[at] < 2) ++loads[at];
      (*memory)[at] = file[segment.dataOffset + (at - segment.first)];
    }
  }
}

}  // namespace html
