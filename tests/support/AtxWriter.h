#pragma once
// Writes ATX images of a test disk: a track record for each of its 40 tracks
// (18 sectors a track, 26 for 1040 sectors of 128 bytes), each with its sector
// list, its data and its weak-bits chunks. Every sector has one sound copy
// until a test changes that: a copy more (a duplicate, as copy protection
// writes them), a status, weak bits, or no header at all.

#include <cstdint>
#include <map>
#include <vector>

#include "support/DiskImageBuilder.h"

class AtxWriter {
 public:
  explicit AtxWriter(const DiskBuilder& disk);

  // The ATX status bits, not inverted.
  static constexpr uint8_t lostData = 0x04;
  static constexpr uint8_t crcError = 0x08;
  static constexpr uint8_t missingData = 0x10;
  static constexpr uint8_t deleted = 0x20;

  // Sector number, from 1: another copy after those it has, with its status.
  AtxWriter& AddCopy(uint32_t sector, const Bytes& data, uint8_t status = 0);
  // The status of the sector's first copy.
  AtxWriter& Status(uint32_t sector, uint8_t status);
  // Weak bits in the first copy from byte from on.
  AtxWriter& Weak(uint32_t sector, uint16_t from);
  // No copy at all.
  AtxWriter& Remove(uint32_t sector);
  // The copies of a track's sectors listed last first, as a skewed track is read.
  AtxWriter& Reversed(uint32_t track);

  Bytes Build() const;

  uint32_t SectorsPerTrack() const { return perTrack; }

 private:
  struct Copy {
    Bytes data;
    uint8_t status = 0;
    int weakFrom = -1;
  };

  const DiskBuilder& disk;
  uint32_t perTrack;
  uint8_t density;  // the header's: 0 single, 1 enhanced, 2 double
  std::map<uint32_t, std::vector<Copy>> copies;  // by sector
  std::vector<bool> reversed;
};
