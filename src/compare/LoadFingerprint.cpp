/*
 * Reduces a load to one SHA-256 value. LoadFingerprint steps a LoadWalk and turns each step into
 * tagged records, which FormWriter gathers in a 64 KiB buffer and hashes piece by piece. The
 * digest depends on byte order, so records must be written in load order, with Final last.
 */
#include "compare/LoadFingerprint.h"

#include <algorithm>
#include <array>

#include "xex/LoadWalk.h"

namespace compare {

namespace {

// Collects the canonical form and hashes it in large pieces.
class FormWriter {
 public:
  void Byte(uint8_t value) {
    piece[used++] = value;
    // Flushing at once when full keeps used below the piece size between calls, so the next store
    // has room.
    if (used == piece.size()) Flush();
  }
  void Word(uint16_t value) {
    Byte(static_cast<uint8_t>(value & 0xFF));
    Byte(static_cast<uint8_t>(value >> 8));
  }
  // With 65530 bytes buffered, 10 values split into 6 that fill the piece and 4 that start the
  // next.
  void Bytes(std::span<const uint8_t> values) {
    while (!values.empty()) {
      const std::size_t count = std::min(values.size(), piece.size() - used);
      std::copy_n(values.data(), count, piece.data() + used);
      used += count;
      values = values.subspan(count);
      if (used == piece.size()) Flush();
    }
  }
  digest::Sha256Value Final() {
    Flush();
    return sha.Final();
  }

 private:
  void Flush() {
    sha.Update(std::span<const uint8_t>(piece.data(), used));
    used = 0;
  }

  digest::Sha256 sha;
  std::array<uint8_t, 1 << 16> piece;
  std::size_t used = 0;
};

}  // namespace

digest::Sha256Value LoadFingerprint(std::span<const uint8_t> file) {
  FormWriter form;
  xex::LoadWalk walk(file);
  for (;;) {
    const bool atEvent = walk.Next();
    // Comes before the exit test because the step that finds no further event can still have
    // changed memory.
    for (const xex::ChangedRun& run : walk.Changes()) {
      form.Byte('M');
      form.Word(run.first);
      form.Word(run.last);
      form.Bytes(walk.Bytes(run));
    }
    if (!atEvent) break;
    const xex::WalkEvent& event = *walk.Event();
    if (event.kind == xex::EventKind::InitCall) {
      form.Byte('I');
      form.Word(event.first);
    } else {
      form.Byte('H');
      form.Word(event.first);
      form.Word(event.last);
      form.Bytes(event.bytes);
    }
  }
  if (const std::optional<uint16_t> run = walk.RunAddress()) {
    form.Byte('R');
    form.Word(*run);
  }
  // A file without a single segment also ends in 'F', even when no fault was met.
  const bool sound = walk.EndFault().code == xex::FaultCode::None && walk.SegmentsRead() > 0;
  form.Byte(sound ? 'E' : 'F');
  return form.Final();
}

}  // namespace compare
