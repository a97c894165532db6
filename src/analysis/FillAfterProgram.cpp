/*
 * Measures what follows the last segment when a scan ended in a fault, and tells whether it is one
 * fill byte repeated.
 */
#include "analysis/FillAfterProgram.h"

#include <algorithm>
#include <array>

namespace analysis {

Fill ReadFill(const xex::LoadScan& scan, std::span<const uint8_t> file) {
  Fill fill;
  if (scan.fault.code == xex::FaultCode::None || scan.fault.code == xex::FaultCode::NotLoadFile) return fill;
  const bool loads = std::any_of(scan.segments.begin(), scan.segments.end(),
                                 [](const xex::Segment& segment) { return !segment.IsPadding(); });
  if (!loads) return fill;
  // The check above found a segment, so back() is valid, though the last one may itself be
  // padding.
  const xex::Segment& last = scan.segments.back();
  const uint32_t end = last.dataOffset + last.Length();
  // With 256 data bytes at offset 6, end is 262, and a 384-byte file leaves 122.
  fill.length = static_cast<uint32_t>(file.size()) - end;
  const std::span<const uint8_t> tail = file.subspan(end);
  constexpr std::array<uint8_t, 3> fillBytes{0x00, 0x1A, 0xFF};
  fill.intact = !tail.empty() && std::find(fillBytes.begin(), fillBytes.end(), tail.front()) != fillBytes.end() &&
                std::all_of(tail.begin(), tail.end(), [&](uint8_t byte) { return byte == tail.front(); });
  return fill;
}

}  // namespace analysis
