#include "compare/LoadFingerprint.h"

#include <array>
#include <vector>

namespace compare {

namespace {

// Collects the canonical form and hashes it in large pieces.
class FormWriter {
 public:
  void Byte(uint8_t value) {
    piece[used++] = value;
    if (used == piece.size()) Flush();
  }
  void Word(uint16_t value) {
    Byte(static_cast<uint8_t>(value & 0xFF));
    Byte(static_cast<uint8_t>(value >> 8));
  }
  void Bytes(std::span<const uint8_t> values) {
    for (const uint8_t value : values) Byte(value);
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

// Writes changes[from, to) as runs of consecutive addresses.
void WriteChanges(FormWriter& form, const std::vector<xex::MemoryChange>& changes, std::size_t from,
                  std::size_t to) {
  while (from < to) {
    std::size_t end = from + 1;
    while (end < to && changes[end].address == changes[end - 1].address + 1) ++end;
    form.Byte('M');
    form.Word(changes[from].address);
    form.Word(changes[end - 1].address);
    for (std::size_t i = from; i < end; ++i) form.Byte(changes[i].value);
    from = end;
  }
}

}  // namespace

digest::Sha256Value LoadFingerprint(const xex::Load& load) {
  FormWriter form;
  std::size_t written = 0;
  for (const xex::LoadEvent& event : load.events) {
    WriteChanges(form, load.changes, written, event.changesBefore);
    written = event.changesBefore;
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
  WriteChanges(form, load.changes, written, load.changes.size());
  if (load.runAddress) {
    form.Byte('R');
    form.Word(*load.runAddress);
  }
  form.Byte(load.scan.Sound() ? 'E' : 'F');
  return form.Final();
}

}  // namespace compare
