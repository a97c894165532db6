#pragma once
// Small states for the tests of the trace's stages: memory with pieces of
// code loaded for a TraceState, and a listing plan's bytes read back as
// strings.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "plan/PlanState.h"
#include "trace/TraceState.h"

namespace trace {

struct LoadedPiece {
  uint16_t first;
  std::vector<uint8_t> bytes;
};

// Memory with the pieces loaded and executable, and the bytes of data ranges
// hinted as data; the input of a trace state.
struct TraceSetup {
  std::unique_ptr<Memory> memory = std::make_unique<Memory>();
  TraceInput input;

  explicit TraceSetup(std::initializer_list<LoadedPiece> pieces,
                      std::initializer_list<std::pair<uint16_t, uint16_t>> data = {}) {
    for (const LoadedPiece& piece : pieces) {
      for (std::size_t i = 0; i < piece.bytes.size(); ++i) {
        (*memory)[piece.first + i] = piece.bytes[i];
        input.executable.Set(piece.first + i);
      }
    }
    for (const auto& [first, last] : data) {
      for (uint32_t at = first; at <= last; ++at) input.dataStops.Set(at);
    }
    input.memory = memory.get();
  }
};

// The addresses from..to (inclusive) that have the flag, as a string of one
// character an address: 'x' for the flag, '.' without it.
inline std::string FlagsOf(const TraceState& state, uint8_t flag, uint16_t from, uint16_t to) {
  std::string marks;
  for (uint32_t at = from; at <= to; ++at) marks += state.Has(at, flag) ? 'x' : '.';
  return marks;
}

}  // namespace trace

namespace plan {

// The roles of a plan segment's bytes, one character each: I instruction,
// o operand, D data, T text, W word, w its high byte, S screen code, L and H
// the low and high bytes of a split table; a '|' before each byte
// that starts a line when lines is set.
inline std::string RolesOf(const PlanState& state, std::size_t segment, bool lines = false) {
  static constexpr char letters[] = {'D', 'I', 'o', 'T', 'W', 'w', 'S', 'L', 'H'};
  const PlanSegment& planned = state.tables.segments[segment];
  std::string roles;
  for (uint32_t i = 0; i < planned.bytes.size(); ++i) {
    if (lines && (planned.bytes[i] & PlanSegment::lineStart)) roles += '|';
    roles += letters[planned.bytes[i] & PlanSegment::roleMask];
  }
  return roles;
}

}  // namespace plan
