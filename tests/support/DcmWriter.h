#pragma once
// Writes DiskCommunicator (DCM) archives of a test disk, as Diskcomm packs
// them: zero sectors left out, each other sector in the shortest record (a
// run-length $43, a change of the beginning $41 or of the end $44 against the
// sector before, $46 for the same again, $47 raw), a sector number after a
// record only where the next stored sector is not the one after it. A test
// forces a record type on a sector, cuts the passes small, or splits them
// into files ($F9), and damages the bytes after.

#include <cstdint>
#include <map>
#include <vector>

#include "support/DiskImageBuilder.h"

class DcmWriter {
 public:
  explicit DcmWriter(const DiskBuilder& disk);

  // The record type for a sector ($41 to $47; $42 takes a sector whose first
  // 124 bytes are one value). A forced sector is stored even when it is zeros.
  DcmWriter& Force(uint32_t sector, uint8_t type);
  // A pass ends once its records pass this many bytes (Diskcomm: about $6000).
  DcmWriter& PassSize(std::size_t bytes);

  // Each pass begins with a record of the whole sector ($43 or $47), which
  // reads the same whether a reader clears the buffer at each pass (atari800)
  // or not (the format's author, Altirra).
  DcmWriter& WholeFirstRecords();

  // One archive ($FA), its passes one after another.
  Bytes Single() const;
  // A split set ($F9): one pass a file.
  std::vector<Bytes> Split() const;

  // The density bits of the pass-information byte: 0 single, 1 double, 2
  // enhanced (1040 sectors of 128 bytes; single density takes any other count).
  uint8_t DensityBits() const;

 private:
  std::vector<Bytes> Passes(uint8_t archiveType) const;

  const DiskBuilder& disk;
  std::map<uint32_t, uint8_t> forced;
  std::size_t passSize = 0x5FFF;
  bool wholeFirst = false;
};
