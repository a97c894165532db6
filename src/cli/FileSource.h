#pragma once
// An open file as the load file reader's source: read front to back through a
// window, so that a run that needs no more than one segment at a time holds no
// more than the window, however large the file.

#include <cstdint>
#include <memory>
#include <span>

#include "file/File.h"
#include "xex/LoadScan.h"

namespace cli {

class FileSource final : public xex::ByteSource {
 public:
  explicit FileSource(file::CFile& file) : file(file) {}

 private:
  std::span<const uint8_t> Refill(uint32_t offset, uint32_t count) override;

  // Room for the largest segment with its words, and more: most refills then
  // take many segments.
  static constexpr uint32_t windowSize = 1 << 18;

  file::CFile& file;
  std::unique_ptr<uint8_t[]> buffer;
  uint32_t capacity = 0;
};

}  // namespace cli
